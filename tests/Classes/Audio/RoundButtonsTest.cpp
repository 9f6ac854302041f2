// The round play and record buttons: their kind fixed at creation, the band drawn over the picture at the
// fraction set (none under a resting picture), the centred square of a non-square button, and the record
// button's badge with its delayed request cancelled by stop.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Audio/AudioButton.h"
#include "Audio/RecordButton.h"
#include "AudioTestSupport.h"
#include "Render/Bitmap.h"
#include "UIKit/ViewFinder.h"
#include "UIKit/ViewRenderer.h"

namespace {

using ns::testing::advance;

// Fixture for the round button tests. Its helpers read one pixel of a fresh snapshot, so every
// check sees the button as it would draw right then, after whatever calls came before.
class RoundButtonsTest : public audio_testing::AudioFixture {
protected:
    // The pixel at `degrees` clockwise from twelve o'clock, `radius` points from the centre of a side-wide
    // square button.
    static ui::RGBA pixelAtClock(ui::View& button, double degrees, double radius) {
        // The width alone sets the centre, so this helper only gives correct points on square
        // buttons, and every test that calls it makes one.
        const double side = button.bounds().size.width;
        // Clockwise from twelve with y growing downward gives x = centre + r·sin and y = centre −
        // r·cos. For example, 45° at radius 14.5 on a 40-point button is x = 20 + 10.25 and y = 20
        // − 10.25. Truncated, that is pixel (30, 9).
        const double angle = degrees * std::numbers::pi / 180;
        // The snapshot is taken at scale 1, so one pixel is one point and the pixel index matches
        // the point computed above.
        const ui::Bitmap pixels = ui::snapshotView(button, 1);
        return pixels.pixelAt(static_cast<int>(side / 2 + radius * std::sin(angle)),
                              static_cast<int>(side / 2 - radius * std::cos(angle)));
    }
    // The thresholds accept the pure green set with setColourR(0, 1, 0, 1), even softened by
    // antialiasing. The button's default ochre and the pictures fail them.
    static bool isGreen(const ui::RGBA& pixel) { return pixel.g > 200 && pixel.r < 60 && pixel.b < 60; }
};

// The kind is fixed by the width given at creation, with 150 as the limit: 151 makes a large
// button, while 150 and a zero width both make a normal one. Each kind has its own pair of ready
// and playing pictures.
TEST_F(RoundButtonsTest, PlayButtonKindIsFixedByTheWidthItIsMadeWith) {
    struct Case {
        double width;
        unsigned long type;
        const char* ready;
        const char* playing;
    };
    for (const Case& c : {Case{151, AudioButton::kLarge, "dialogue_play_large", "dialogue_pause_large"},
                          Case{150, AudioButton::kNormal, "dialogue_play", "dialogue_pause"},
                          Case{0, AudioButton::kNormal, "dialogue_play", "dialogue_pause"}}) {
        auto button = std::make_shared<AudioButton>(ui::Rect{0, 0, c.width, c.width});
        button->setFrame({0, 0, 200, 200});  // a later size changes nothing
        EXPECT_EQ(button->audioButtonType(), c.type) << c.width;
        EXPECT_EQ(button->imageName(), c.ready) << c.width;
        // imageStop switches to the pause picture, the one shown while playing.
        button->imageStop();
        EXPECT_EQ(button->imageName(), c.playing) << c.width;
        button->setProgress(0.5f);
        // stop both puts back the ready picture and clears the progress set just before, so 0.5
        // becomes 0.
        button->stop();
        EXPECT_EQ(button->imageName(), c.ready) << c.width;
        EXPECT_EQ(button->progress(), 0.0f) << c.width;
    }
    auto fresh = std::make_shared<AudioButton>(ui::Rect{0, 0, 40, 40});
    EXPECT_FALSE(fresh->isOpaque());
    EXPECT_EQ(fresh->progress(), 0.0f);
    // The default band colour is stored as 0–1 fractions of the 8-bit components.
    EXPECT_FLOAT_EQ(fresh->r(), 195.0f / 255);
    EXPECT_FLOAT_EQ(fresh->g(), 143.0f / 255);
    EXPECT_FLOAT_EQ(fresh->b(), 29.0f / 255);
    // A record button starts with its own picture, not the play one.
    EXPECT_EQ(std::make_shared<RecordButton>(ui::Rect{0, 0, 40, 40})->imageName(), "dialogue_record");
}

// At progress 0.25 the band runs clockwise from twelve to three o'clock, between radius 12 and 17.
// It is drawn only while the pause (playing) picture shows.
TEST_F(RoundButtonsTest, QuarterBandRunsFromTwelveToThreeAndOnlyOverThePlayingPicture) {
    auto button = std::make_shared<AudioButton>(ui::Rect{0, 0, 40, 40});
    button->setColourR(0, 1, 0, 1);
    button->setProgress(0.25f);
    // The band lies 3 to 8 points in from the edge: radius 12 to 17 around (20, 20).
    EXPECT_FALSE(isGreen(pixelAtClock(*button, 45, 14.5))) << "no ring under the play picture";

    button->imageStop();
    button->setNeedsDisplay();
    // 45° lies inside the quarter, and radius 14.5 falls midway between the band's edges at 12 and
    // 17.
    EXPECT_TRUE(isGreen(pixelAtClock(*button, 45, 14.5))) << "half past one: inside the quarter";
    EXPECT_TRUE(isGreen(pixelAtClock(*button, 80, 14.5)));
    // 100° is past 90°, which is where a quarter of the circle ends.
    EXPECT_FALSE(isGreen(pixelAtClock(*button, 100, 14.5))) << "past three o'clock";
    // 315° lies just left of twelve, so this shows the band grows clockwise and not the other way.
    EXPECT_FALSE(isGreen(pixelAtClock(*button, 315, 14.5)));
    EXPECT_FALSE(isGreen(pixelAtClock(*button, 45, 10))) << "inside the band's inner edge";

    // At full progress the ring is closed, so a sample in each quadrant is green. At zero, none
    // are.
    button->setProgress(1.0f);
    for (double degrees : {10.0, 100.0, 190.0, 280.0})
        EXPECT_TRUE(isGreen(pixelAtClock(*button, degrees, 14.5))) << degrees;
    button->setProgress(0.0f);
    for (double degrees : {10.0, 100.0, 190.0, 280.0})
        EXPECT_FALSE(isGreen(pixelAtClock(*button, degrees, 14.5))) << degrees;
}

// A 152-point button is large, and its band is 8 points wide instead of 5, lying 10 to 18 points
// in from the edge. Radius 62 falls inside that band, while 70 and 55 fall on either side of it.
TEST_F(RoundButtonsTest, LargeButtonDrawsTheWiderBandFurtherIn) {
    auto button = std::make_shared<AudioButton>(ui::Rect{0, 0, 152, 152});
    button->setColourR(0, 1, 0, 1);
    button->imageStop();
    button->setProgress(1.0f);
    // Radius 76: the band runs from 58 to 66.
    EXPECT_TRUE(isGreen(pixelAtClock(*button, 90, 62)));
    EXPECT_FALSE(isGreen(pixelAtClock(*button, 90, 70)));
    EXPECT_FALSE(isGreen(pixelAtClock(*button, 90, 55)));
}

// The circles use the largest square centred in the frame. When the spare length is odd, it is
// split with the smaller half in front. For 50×41 the spare 9 gives x = 4, leaving 5 on the right.
// For 30×47.6 the spare 17.6 gives y = 8, leaving 9.6 below. The inner circle is inset 3 points on
// every side.
TEST_F(RoundButtonsTest, NonSquareButtonUsesTheCentredSquareWithTheOddPointOnTheFarSide) {
    struct Case {
        ui::Rect frame;
        ui::Rect outer;
    };
    for (const Case& c : {Case{{0, 0, 50, 41}, {4, 0, 41, 41}}, Case{{0, 0, 30, 47.6}, {0, 8, 30, 30}},
                          Case{{0, 0, 40, 40}, {0, 0, 40, 40}}}) {
        auto button = std::make_shared<RecordButton>(c.frame);
        // The rects are read only after setupCircleRect has run.
        button->setupCircleRect();
        EXPECT_EQ(button->outerCircleRect(), c.outer);
        EXPECT_EQ(button->innerCircleRect(), (ui::Rect{c.outer.origin.x + 3, c.outer.origin.y + 3,
                                                       c.outer.size.width - 6, c.outer.size.height - 6}));
    }
}

// The badge shows only once the full 4 s delay has passed: at 3.9 s it is absent, and at 4.1 s it
// is present. Stopping before the delay ends cancels it.
TEST_F(RoundButtonsTest, RecordButtonBadgeComesLateUnlessStopComesFirst) {
    auto button = std::make_shared<RecordButton>(ui::Rect{0, 0, 60, 60});
    button->setImageName("dialogue_pause");
    button->showDoneTextAfterDelay(4.0);
    // The badge is what the button shows, as a user reads it (a walk's check, a screen test).
    advance(3.9);
    EXPECT_FALSE(ui::testing::shownText(*button));
    advance(0.2);
    EXPECT_EQ(ui::testing::shownText(*button), "完成");
    // (30, 24) sits on the centre line of a 60-point button, 6 points above its middle. That point
    // is inside the badge's box and clear of its text.
    const ui::RGBA middle = ui::snapshotView(*button, 1).pixelAt(30, 24);
    EXPECT_EQ(middle, (ui::RGBA{254, 228, 1, 255})) << "the yellow box, above the text";
    button->hideDoneText();
    EXPECT_FALSE(ui::testing::shownText(*button));

    // This second round starts from a recording state with progress set, so that stop has
    // something to reset.
    button->setProgress(0.6f);
    button->showDoneTextAfterDelay(4.0);
    advance(2);
    // stop comes 2 s into the 4 s delay. The 5 s that follow carry the clock 3 s past the moment
    // the badge was due.
    button->stop();
    advance(5);
    EXPECT_FALSE(ui::testing::shownText(*button)) << "the scheduled badge was cancelled";
    // stop also returns the record picture and zero progress.
    EXPECT_EQ(button->imageName(), "dialogue_record");
    EXPECT_EQ(button->progress(), 0.0f);
}

}  // namespace
