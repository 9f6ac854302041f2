/*
 * Checks how a button places its image and title, which image and title colour it picks for each
 * state, and how it tints its picture when pressed or disabled. It also checks label measuring,
 * wrapping and drawing, markup stripping, image view content modes, and frame animation. Expected
 * sizes come from sizeWithFont and are rounded up to half points, matching the 2x pictures made by
 * picture(). Pixel checks render views with snapshotView at scale 1. The animation test moves time
 * forward with ns::testing::advance, not with real waiting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Foundation/ManualClock.h"
#include "Render/StringDrawing.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/MarkupLabel.h"
#include "UIKit/ViewDump.h"
#include "UIKit/ViewRenderer.h"

namespace ui {
namespace {

// Holds no state; it only groups these tests.
class ButtonLabelTest : public ::testing::Test {};

// The solid picture is rebuilt from its bitmap at scale 2, so its size in points is width by
// height and it carries a name that tests compare.
ImagePtr picture(double width, double height, const std::string& name = "pic") {
    auto solid = Image::solidColorImage(Color::redColor(), Size{width, height}, 2);
    return Image::imageWithBitmap(solid->bitmap(), 2, name);
}

// Rounds up to the next half point: a width of 31.2 gives ceil(62.4) = 63, which is 31.5. The 1e-9
// keeps a width that is already a half point, give or take floating-point noise, from rising by
// another half.
double titleWidth(const std::string& title) {
    return std::ceil(sizeWithFont(title, Font::systemFontOfSize(15)).width * 2 - 1e-9) / 2;
}

TEST_F(ButtonLabelTest, ButtonPlacesImageThenTitleAsAGroup) {
    // The guard below makes sure the title is wider than the 20-point image, so the image and
    // title positions cannot coincide by accident.
    const double w = titleWidth("Title");
    ASSERT_GT(w, 20);
    struct Case {
        const char* name;
        ControlContentHorizontalAlignment alignment;
        EdgeInsets content, image, title;
        double imageX, titleX;
    };
    // The image and title are placed as one group 20 + w wide. Centred, it starts at (200 - group)
    // / 2; right-aligned, it starts at 200 - group, and the title at 200 - w.
    const double group = 20 + w;
    const Case cases[] = {
        {"centre",
         UIControlContentHorizontalAlignmentCenter,
         {},
         {},
         {},
         (200 - group) / 2,
         (200 - group) / 2 + 20},
        {"left", UIControlContentHorizontalAlignmentLeft, {}, {}, {}, 0, 20},
        {"right", UIControlContentHorizontalAlignmentRight, {}, {}, {}, 200 - group, 200 - w},
        {"content inset", UIControlContentHorizontalAlignmentLeft, {0, 10, 0, 0}, {}, {}, 10, 30},
        // Centred, an edge inset narrows that part's own room, so it moves by half.
        {"image inset",
         UIControlContentHorizontalAlignmentCenter,
         {},
         {0, 10, 0, 0},
         {},
         (200 - group) / 2 + 5,
         (200 - group) / 2 + 20},
        {"title inset", UIControlContentHorizontalAlignmentLeft, {}, {}, {0, 0, 0, -30}, 0, 20},
    };
    // The content inset moves the whole group by 10. A negative right title inset widens only the
    // title's room, so under left alignment nothing moves.
    for (const Case& c : cases) {
        auto button = Button::buttonWithType(UIButtonTypeCustom);
        button->setFrame(Rect(0, 0, 200, 40));
        button->setImage(picture(20, 20), UIControlStateNormal);
        button->setTitle("Title", UIControlStateNormal);
        button->setContentHorizontalAlignment(c.alignment);
        button->setContentEdgeInsets(c.content);
        button->setImageEdgeInsets(c.image);
        button->setTitleEdgeInsets(c.title);
        button->layoutIfNeeded();
        Rect image = button->imageView()->frame(), title = button->titleLabel()->frame();
        // Expected positions are rounded to the nearest half point, so this expects the button to
        // snap origins to half points.
        EXPECT_NEAR(image.origin.x, std::round(c.imageX * 2) / 2, 1e-9) << c.name;
        EXPECT_NEAR(title.origin.x, std::round(c.titleX * 2) / 2, 1e-9) << c.name;
        // The 20-point image is centred in the 40-point height: (40 - 20) / 2 = 10.
        EXPECT_EQ(image.origin.y, 10) << c.name;
        EXPECT_EQ(image.size, (Size{20, 20})) << c.name;
        EXPECT_NEAR(title.size.width, w, 1e-9) << c.name;
    }
}

TEST_F(ButtonLabelTest, TitleGetsOnlyTheRoomTheImageLeaves) {
    const double w = titleWidth("A longer title");
    auto button = Button::buttonWithType(UIButtonTypeCustom);
    button->setFrame(Rect(0, 0, 80, 44));
    button->setTitle("A longer title", UIControlStateNormal);
    button->layoutIfNeeded();
    // The check follows layout and confirms the title is too wide for 80 points, so the cap below
    // is really tested.
    ASSERT_GT(w, 80);
    EXPECT_EQ(button->titleLabel()->frame().size.width, 80) << "without an image the title may use it all";

    button->setImage(picture(30, 30), UIControlStateNormal);
    button->layoutIfNeeded();
    // The 30-point image is centred vertically at (44 - 30) / 2 = 7 and sits at x 0. The title
    // starts right after it and gets 80 - 30 = 50.
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 7, 30, 30));
    EXPECT_EQ(button->titleLabel()->frame().origin.x, 30);
    EXPECT_EQ(button->titleLabel()->frame().size.width, 50);

    // A picture as wide as the button: no title is drawn at all.
    button->setImage(picture(80, 44), UIControlStateNormal);
    button->layoutIfNeeded();
    // With no room left, the label is hidden rather than given a zero width.
    EXPECT_TRUE(button->titleLabel()->isHidden());
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 0, 80, 44));
}

TEST_F(ButtonLabelTest, StatesFallBackToNormalAndShowInTheDump) {
    auto button = Button::buttonWithType(UIButtonTypeCustom);
    button->setFrame(Rect(10, 20, 60, 30));
    button->setTitle("Go", UIControlStateNormal);
    button->setImage(picture(10, 10, "normal"), UIControlStateNormal);
    button->setImage(picture(10, 10, "selected"), UIControlStateSelected);
    // The red title colour is set only for the plain highlighted state.
    button->setTitleColor(Color::redColor(), UIControlStateHighlighted);

    EXPECT_EQ(button->currentImage()->name(), "normal");
    button->setSelected(true);
    EXPECT_EQ(button->currentImage()->name(), "selected");
    // No selected title was set, so the normal title is used.
    EXPECT_EQ(button->currentTitle(), "Go");
    // Pressed while selected has no image of its own, and falls back to normal, not to selected.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentImage()->name(), "normal");
    // Adjusting the image on highlight is on by default, so the picture is darkened.
    EXPECT_EQ(button->imageView()->adjustment(), ImageView::Adjustment::Darkened);
    // The combined highlighted and selected state has no colour of its own and does not use the
    // highlighted red.
    EXPECT_EQ(button->titleLabel()->textColor(), Color::whiteColor())
        << "highlighted|selected is not highlighted";
    button->setSelected(false);
    // Only highlighted is left, which matches the red set for that state.
    EXPECT_EQ(button->titleLabel()->textColor(), Color::redColor());
    button->setAdjustsImageWhenHighlighted(false);
    EXPECT_EQ(button->imageView()->adjustment(), ImageView::Adjustment::None);
    button->setHighlighted(false);
    button->setEnabled(false);
    // Disabled shows a faded picture even though adjusting on highlight was turned off.
    EXPECT_EQ(button->imageView()->adjustment(), ImageView::Adjustment::Faded);
    button->layoutIfNeeded();

    std::string dump = dumpViewTree(*button);
    // The first dump line is the class name, the frame, the current title and image names, then
    // state flags; children are indented two spaces.
    EXPECT_EQ(dump.substr(0, dump.find('\n')),
              "UIButton (10, 20, 60, 30) text=\"Go\" image=\"normal\" disabled");
    EXPECT_NE(dump.find("  UIImageView"), std::string::npos);
    EXPECT_NE(dump.find("  UILabel"), std::string::npos);

    // A title set to none takes the label out of the tree.
    button->setTitle(std::nullopt, UIControlStateNormal);
    EXPECT_EQ(button->titleLabel()->superview(), nullptr);
}

TEST_F(ButtonLabelTest, PressedButtonDarkensItsPictureAndADisabledOneFadesIt) {
    auto button = Button::buttonWithType(UIButtonTypeCustom);
    button->setFrame(Rect(0, 0, 20, 20));
    button->setImage(picture(20, 20), UIControlStateNormal);
    button->layoutIfNeeded();
    // Renders at scale 1 and reads the centre of the 20 by 20 picture.
    auto centre = [&] { return snapshotView(*button, 1).pixelAt(10, 10); };
    EXPECT_EQ(centre(), (RGBA{255, 0, 0, 255}));
    button->setHighlighted(true);
    RGBA pressed = centre();
    // Darkened red stays fully opaque, with red between 120 and 200.
    EXPECT_LT(pressed.r, 200);
    EXPECT_GT(pressed.r, 120);
    EXPECT_EQ(pressed.a, 255);
    button->setHighlighted(false);
    button->setEnabled(false);
    RGBA disabled = centre();
    // A disabled button draws its picture at about half opacity, 128 give or take 2.
    EXPECT_NEAR(disabled.a, 128, 2);
}

TEST_F(ButtonLabelTest, LabelMeasuresAndWrapsAsTextIsMeasured) {
    auto font = Font::systemFontOfSize(17);
    auto label = std::make_shared<Label>(Rect(0, 0, 100, 30));
    label->setText("one two three four five six seven");
    // With the default line count the label grows to the full one-line width, rounded up to a half
    // point.
    label->sizeToFit();
    Size oneLine = sizeWithFont(label->text(), font);
    EXPECT_EQ(label->frame().size.width, std::ceil(oneLine.width * 2 - 1e-9) / 2) << "one line: no wrapping";

    // sizeToFit widened the frame, so it is set back to 100 because wrapping uses the current
    // width.
    label->setFrame(Rect(0, 0, 100, 30));
    label->setNumberOfLines(0);
    label->sizeToFit();
    // The text is measured with the same 100-point width so the label's height can be compared
    // with it.
    Size wrapped = sizeWithFont(label->text(), font, Size{100, 0}, NSLineBreakByTruncatingTail);
    EXPECT_GT(wrapped.height, font->lineHeight() * 2);
    EXPECT_EQ(label->frame().size.height, std::ceil(wrapped.height * 2 - 1e-9) / 2);

    label->setNumberOfLines(2);
    // The frame is reset again, and with a two-line cap the height becomes exactly two line
    // heights, rounded up to a half point.
    label->setFrame(Rect(0, 0, 100, 30));
    label->sizeToFit();
    EXPECT_NEAR(label->frame().size.height, std::ceil(font->lineHeight() * 2 * 2 - 1e-9) / 2, 1e-9);

    // A carriage return ending the text is neither drawn nor measured.
    label->setNumberOfLines(1);
    label->setText("abc\r");
    Size withReturn = label->sizeThatFits(Size{});
    label->setText("abc");
    EXPECT_EQ(withReturn, label->sizeThatFits(Size{}));

    label->setText("");
    // Empty text measures 0 by 0 whatever room is offered.
    EXPECT_EQ(label->sizeThatFits(Size{100, 100}), (Size{0, 0}));
    // Labels do not take touches by default.
    EXPECT_FALSE(label->isUserInteractionEnabled());
}

TEST_F(ButtonLabelTest, LabelDrawsVerticallyCentredInItsColour) {
    auto label = std::make_shared<Label>(Rect(0, 0, 60, 80));
    label->setText("HH");
    label->setFont(Font::boldSystemFontOfSize(20));
    label->setTextColor(Color::redColor());
    label->setHighlightedTextColor(Color::blueColor());

    // Finds the first and last rows that hold any ink and reports the colour of the last inked
    // pixel found.
    auto inkRows = [](const Bitmap& b, RGBA* colour) {
        int first = -1, last = -1;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                RGBA p = b.pixelAt(x, y);
                // Only pixels with alpha above 200 count, which skips anti-aliased edges, so the
                // sampled colour is solid ink.
                if (p.a > 200) {
                    if (first < 0) first = y;
                    last = y;
                    if (colour) *colour = p;
                }
            }
        return std::make_pair(first, last);
    };
    RGBA ink;
    auto [top, bottom] = inkRows(snapshotView(*label, 1), &ink);
    ASSERT_GE(top, 0);
    EXPECT_EQ(ink.r, 255);
    EXPECT_EQ(ink.b, 0);
    // The line box is centred; capitals sit a little above the middle of their box, so allow a few pixels.
    double middle = (top + bottom) / 2.0;
    // The label is 80 tall, so the middle of the ink should land near row 40.
    EXPECT_NEAR(middle, 40, 4);

    label->setHighlighted(true);
    // Only the colour is needed here, so the row pair is dropped.
    inkRows(snapshotView(*label, 1), &ink);
    EXPECT_EQ(ink.b, 255);
    EXPECT_EQ(ink.r, 0);
    EXPECT_EQ(dumpLine(*label), "UILabel (0, 0, 60, 80) text=\"HH\" highlighted");
}

TEST_F(ButtonLabelTest, MarkupLabelShowsTextWithoutTags) {
    struct Case {
        const char* markup;
        const char* plain;
    };
    // Tags are dropped, br and paragraph breaks become single newlines with none trailing,
    // entities are decoded, and a lone "<" followed by a space stays as text.
    for (Case c : {Case{"<b>bold</b> and <i>it</i>", "bold and it"},
                   Case{"<font color='#ff0000' size=14>red</font>", "red"}, Case{"a<br>b", "a\nb"},
                   Case{"<p>one</p><p>two</p>", "one\ntwo"}, Case{"1 < 2 &amp; 3 &gt; 2", "1 < 2 & 3 > 2"}}) {
        EXPECT_EQ(MarkupLabel::stripMarkup(c.markup), c.plain) << c.markup;
    }
    auto label = std::make_shared<MarkupLabel>(Rect(0, 0, 100, 20));
    label->setText("<b>hi</b>");
    // The dump shows the stripped text under the MarkupLabel class name.
    EXPECT_EQ(dumpLine(*label), "MarkupLabel (0, 0, 100, 20) text=\"hi\"");
}

TEST_F(ButtonLabelTest, ImageViewContentModesAndDefaults) {
    auto view = std::make_shared<ImageView>(picture(40, 20, "wide"));
    // The 40 by 20 point picture sets the frame when none is given.
    EXPECT_EQ(view->frame(), Rect(0, 0, 40, 20)) << "sized to its image";
    EXPECT_FALSE(view->isUserInteractionEnabled());
    const Rect bounds(0, 0, 100, 100);
    // Aspect fit scales by min(100/40, 100/20) = 2.5, giving 100 by 50, centred at y 25.
    EXPECT_EQ(ImageView::rectForContentMode(UIViewContentModeScaleAspectFit, bounds, {40, 20}),
              Rect(0, 25, 100, 50));
    // Aspect fill scales by max(2.5, 5) = 5, giving 200 by 100, centred at x -50.
    EXPECT_EQ(ImageView::rectForContentMode(UIViewContentModeScaleAspectFill, bounds, {40, 20}),
              Rect(-50, 0, 200, 100));
    // Centre keeps the size and offsets it by (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40, while
    // bottom-right takes it to 60, 80.
    EXPECT_EQ(ImageView::rectForContentMode(UIViewContentModeCenter, bounds, {40, 20}), Rect(30, 40, 40, 20));
    EXPECT_EQ(ImageView::rectForContentMode(UIViewContentModeBottomRight, bounds, {40, 20}),
              Rect(60, 80, 40, 20));
    EXPECT_EQ(ImageView::rectForContentMode(UIViewContentModeScaleToFill, bounds, {40, 20}), bounds);

    view->setHighlightedImage(picture(40, 20, "lit"));
    view->setHighlighted(true);
    EXPECT_EQ(dumpLine(*view), "UIImageView (0, 0, 40, 20) image=\"lit\" highlighted");
}

TEST_F(ButtonLabelTest, ImageViewAnimationFramesFollowTheClock) {
    auto view = std::make_shared<ImageView>(Rect(0, 0, 10, 10));
    view->setAnimationImages({picture(10, 10, "f0"), picture(10, 10, "f1"), picture(10, 10, "f2")});
    // Three frames over 0.3 s give 0.1 s per frame; with two repeats the animation runs 0.6 s.
    view->setAnimationDuration(0.3);
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    EXPECT_EQ(view->displayedImage()->name(), "f0");
    ns::testing::advance(0.15);
    // At 0.15 s the index is floor(0.15 / 0.1) = 1.
    EXPECT_EQ(view->displayedImage()->name(), "f1");
    ns::testing::advance(0.1);
    // At 0.25 s the index is 2.
    EXPECT_EQ(view->displayedImage()->name(), "f2");
    EXPECT_TRUE(view->isAnimating());
    ns::testing::advance(0.4);
    // At 0.65 s the 0.6 s run is over.
    EXPECT_FALSE(view->isAnimating()) << "two rounds of 0.3 s";
    // Only animation images were set, so once the animation stops nothing is displayed.
    EXPECT_EQ(view->displayedImage(), nullptr);
}

}  // namespace
}  // namespace ui
