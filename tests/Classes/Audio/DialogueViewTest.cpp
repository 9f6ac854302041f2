// The dialogue line view: the row heights measured from a line's texts, the layout that follows the display
// information it is given (also on a reused view of the same height), the selected and unselected looks, and
// the avatar's placeholder.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Audio/DialogueView.h"
#include "AudioTestSupport.h"
#include "Render/Image.h"
#include "Utility/UIColorHelper.h"

namespace {

// Builds a line whose title, content and source are each either set or left absent, so the height
// tests can measure a line with no texts at all.
std::shared_ptr<RecordAbstract> line(std::optional<std::string> title, std::optional<std::string> content,
                                     std::optional<std::string> source) {
    auto made = std::make_shared<RecordAbstract>();
    made->setTitle(std::move(title));
    made->setContent(std::move(content));
    made->setSource(std::move(source));
    return made;
}

// Mirrors the order a list would use: the measured display information and its height go in before
// the abstract and update(), so the layout reads heights already known; the 320-point width with
// zero height is the width the frame assertions below assume.
std::shared_ptr<DialogueView> shown(const std::shared_ptr<RecordAbstract>& abstract) {
    auto view = std::make_shared<DialogueView>(ui::Rect{0, 0, 320, 0});
    auto info = DialogueView::heightInfoForAbstract(*abstract);
    view->setDisplayInfo(info);
    view->setViewHeight(info->viewHeight);
    view->setAbstract(abstract);
    view->update();
    return view;
}

class DialogueViewTest : public audio_testing::AudioFixture {};

TEST_F(DialogueViewTest, HeightsAddTheTextsToTheMarginsAndTheBar) {
    const auto empty = DialogueView::heightInfoForAbstract(*line(std::nullopt, std::nullopt, std::nullopt));
    // With all three texts absent only the fixed parts remain, and since 120 less playButtonheight
    // gives 44, playButtonheight is the 76-point bar.
    EXPECT_EQ(empty->viewHeight, 120) << "12 + 32 + 76";
    EXPECT_EQ(empty->viewHeight - DialogueView::playButtonheight, 44);

    const auto one = DialogueView::heightInfoForAbstract(*line("Saimu", "你好", "sai mu"));
    EXPECT_GT(one->titleHeight, one->chTitleHeight) << "27 points against 17";
    EXPECT_EQ(one->chTitleHeight, one->phoneticHeight);
    // The same sum with every text height at zero gives the 120 points checked above.
    EXPECT_EQ(one->viewHeight, one->phoneticHeight + 12 + one->titleHeight + 32 + one->chTitleHeight + 76);
    for (double height : {one->titleHeight, one->chTitleHeight, one->phoneticHeight})
        EXPECT_EQ(height, std::ceil(height)) << "whole points";

    // A very long line wraps within the width and is measured up to 1500 points a text.
    const auto longer = DialogueView::heightInfoForAbstract(
        *line(std::string(400, 'a') + " b", std::nullopt, std::string(3000, 'x')));
    // 400 letters then " b" cannot fit in one row of the 320-point view, so the wrapped title
    // takes well over two single-row heights.
    EXPECT_GT(longer->titleHeight, 2 * one->titleHeight);
    // The 3000-character source would wrap far past 1500 points, so staying between 100 and 1500
    // shows both wrapping and the cap.
    EXPECT_LE(longer->phoneticHeight, 1500);
    EXPECT_GT(longer->phoneticHeight, 100);
}

TEST_F(DialogueViewTest, LayoutStacksTheTextsAndPutsTheBarUnderThem) {
    auto view = shown(line("Saimu loyi", "你好", "sai mu"));
    const auto& info = *view->displayInfo();
    EXPECT_EQ(view->frame().size.height, info.viewHeight);
    // The 294-point width is 320 less a 13-point inset on each side.
    EXPECT_EQ(view->phoneticLabel()->frame(), (ui::Rect{13, 12, 294, info.phoneticHeight}));
    EXPECT_EQ(view->titleLabel()->frame().origin.y, 12 + info.phoneticHeight + 8);
    EXPECT_EQ(view->chTitleLabel()->frame().origin.y, view->titleLabel()->frame().maxY() + 8);
    EXPECT_EQ(view->btnBg()->frame(), (ui::Rect{13, info.viewHeight - 76, 294, 76}));
    // The three 50-point controls sit 63 points apart, each 50 wide with a 13-point gap.
    EXPECT_EQ(view->audioButton()->frame(), (ui::Rect{13, 13, 50, 50}));
    EXPECT_EQ(view->recordButton()->frame(), (ui::Rect{76, 13, 50, 50}));
    EXPECT_EQ(view->avartarImageView()->frame(), (ui::Rect{139, 13, 50, 50}));
    // The own-recording button lies exactly over the avatar; both start hidden and the button at
    // 0.8 alpha.
    EXPECT_EQ(view->recordAudioButton()->frame(), view->avartarImageView()->frame());
    EXPECT_EQ(view->titleLabel()->text(), "Saimu loyi");
    EXPECT_EQ(view->chTitleLabel()->text(), "你好");
    EXPECT_EQ(view->phoneticLabel()->text(), "sai mu");
    EXPECT_TRUE(view->avartarImageView()->isHidden());
    EXPECT_TRUE(view->recordAudioButton()->isHidden());
    EXPECT_DOUBLE_EQ(view->recordAudioButton()->alpha(), 0.8);
}

TEST_F(DialogueViewTest, AReusedViewOfTheSameHeightTakesTheNewLinesFrames) {
    // Two lines of one height whose texts split it differently: the phonetic text of the second takes the
    // lines the first gave its Chinese text.
    const std::string wrapping(120, 'x');
    auto first = line("A", wrapping, "p");
    auto second = line("A", "c", wrapping);
    auto view = shown(first);
    const auto firstInfo = view->displayInfo();
    const auto secondInfo = DialogueView::heightInfoForAbstract(*second);
    // These two asserts are preconditions: without equal heights and a different split the test
    // would not show that frames follow the new information rather than the height alone.
    ASSERT_EQ(firstInfo->viewHeight, secondInfo->viewHeight);
    ASSERT_NE(firstInfo->phoneticHeight, secondInfo->phoneticHeight);

    // Same sequence as shown(), now on a view already laid out for the first line.
    view->setDisplayInfo(secondInfo);
    view->setViewHeight(secondInfo->viewHeight);
    view->setAbstract(second);
    view->update();
    EXPECT_EQ(view->phoneticLabel()->frame().size.height, secondInfo->phoneticHeight);
    EXPECT_EQ(view->chTitleLabel()->frame().size.height, secondInfo->chTitleHeight);
    EXPECT_EQ(view->phoneticLabel()->text(), wrapping);

    // The same information again leaves the frames as they are, yet still shows the texts afresh.
    view->phoneticLabel()->setFrame({0, 0, 1, 1});
    view->recordAudioButton()->setHidden(false);
    // Only the abstract changes here, so the second line's display information is still in place
    // and its frames are kept.
    view->setAbstract(first);
    view->update();
    EXPECT_EQ(view->phoneticLabel()->frame(), (ui::Rect{0, 0, 1, 1}));
    // The text does come from the first line, whose content is the wrapping string.
    EXPECT_EQ(view->chTitleLabel()->text(), wrapping);
    EXPECT_TRUE(view->recordAudioButton()->isHidden());
}

TEST_F(DialogueViewTest, SelectionShowsTheBarAndDeselectionRestsTheOwnButton) {
    auto view = shown(line("Saimu", "你好", "sai mu"));
    const double full = view->displayInfo()->viewHeight;
    view->setSelected(true);
    EXPECT_TRUE(view->selected());
    EXPECT_EQ(view->frame().size.height, full);
    EXPECT_EQ(view->btnBg()->frame().size.height, full - 76) << "the row's height less 76, not 76";
    EXPECT_EQ(view->btnBg()->alpha(), 1);
    EXPECT_EQ(view->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(view->lineView()->frame(), (ui::Rect{0, full - 1, 320, 1}));

    // Puts the own button into a stopped image at half progress so that deselection visibly
    // returns it to its play image and zero progress.
    view->recordAudioButton()->imageStop();
    view->recordAudioButton()->setProgress(0.5f);
    view->setSelected(false);
    // Deselected, the row loses the 76-point bar and the divider moves to the new bottom, full
    // minus 77.
    EXPECT_EQ(view->frame().size.height, full - 76);
    EXPECT_EQ(view->btnBg()->frame().size.height, 0);
    EXPECT_EQ(view->btnBg()->alpha(), 0);
    EXPECT_EQ(view->backgroundColor(), RGBColor(240, 240, 240));
    EXPECT_EQ(view->recordAudioButton()->imageName(), "dialogue_play");
    EXPECT_EQ(view->recordAudioButton()->progress(), 0.0f);
    EXPECT_EQ(view->lineView()->frame(), (ui::Rect{0, full - 77, 320, 1})) << "on the bottom edge";

    // Animated, the heights move over 0.3 s.
    view->setSelected(true, true);
    // Advancing 0.35 s outlasts the 0.3 s animation, so the full height is final rather than
    // mid-way.
    ns::testing::advance(0.35);
    EXPECT_EQ(view->frame().size.height, full);
}

TEST_F(DialogueViewTest, WithoutAnAvatarAddressThePlaceholderShowsUnderTheMask) {
    auto view = shown(line("A", "B", "C"));
    const auto& avatar = view->avartarImageView();
    // An abstract made only of texts carries no avatar address, so the named placeholder image is
    // shown.
    ASSERT_TRUE(avatar->image());
    EXPECT_EQ(avatar->image(), ui::Image::imageNamed("cell_music_user_placeholder"));
    ASSERT_EQ(avatar->subviews().size(), 1u);
    auto mask = std::dynamic_pointer_cast<ui::ImageView>(avatar->subviews()[0]);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->image(), ui::Image::imageNamed("cell_music_mask"));
    // The mask is the avatar's only subview and covers its bounds exactly.
    EXPECT_EQ(mask->frame(), avatar->bounds());
}

}  // namespace
