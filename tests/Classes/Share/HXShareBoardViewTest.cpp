// The share board: its geometry for any number of services, the identifiers its buttons carry, and the
// order in which its delegate hears about each way the board closes.

#include <gtest/gtest.h>

#include "Foundation/Clock.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Model/NotificationVocabulary.h"
#include "Share/HXQQShareService.h"
#include "Share/HXShareBoardView.h"
#include "ShareScreenFixture.h"
#include "UIKit/Button.h"
#include "UIKit/Event.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Touch.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/Window.h"
#include "Widgets/HXFullMask.h"

namespace {

// Records each delegate call as text. A selection carries the button's identifier and the copy
// text, or "-" when there is none.
class BoardLog : public HXShareBoardViewDelegate {
public:
    void shareBoardViewDidCancel() override { calls.push_back("cancel"); }
    void shareBoardViewDidSelectButton(const HXShareBoardItemPtr& item,
                                       const std::optional<std::string>& articleCopyText) override {
        calls.push_back("select " + item->shareBoardItemIdentifier() + " " + articleCopyText.value_or("-"));
    }
    void shareBoardViewDismiss() override { calls.push_back("dismiss"); }
    std::vector<std::string> calls;
};

class HXShareBoardViewTest : public share_testing::ShareScreenTest {
protected:
    // Each service's type is a distinct bit (1, 2, 4, …), so a button's identifier shows which
    // entry it came from. For example, the entry at index 1 carries "2".
    static HXShareBoardView::ShareItems infos(int count) {
        HXShareBoardView::ShareItems items;
        for (int i = 0; i < count; ++i)
            items.push_back(HXShareServiceInfo::serviceInfoWithType(
                1 << i, "s" + std::to_string(i), "share_panel_qq.png", "share_panel_qq_hl.png"));
        return items;
    }
    // Advancing 0.6 s lets the slide-in animation finish before the test starts.
    HXShareBoardViewPtr shownBoard(HXShareBoardView::ShareItems items) {
        auto board = HXShareBoardView::initShareBoardViewWithShareServices(std::move(items), nullptr, 0);
        board->setDelegate(log);
        board->setArticleCopyText(std::string("passage"));
        board->show();
        ns::testing::advance(0.6);
        return board;
    }
    // Collects the share buttons in subview order. The cancel button is a plain ui::Button and is
    // left out.
    static std::vector<HXShareBoardItemPtr> items(const HXShareBoardView& board) {
        std::vector<HXShareBoardItemPtr> found;
        for (const auto& subview : board.subviews())
            if (auto item = std::dynamic_pointer_cast<HXShareBoardItem>(subview)) found.push_back(item);
        return found;
    }
    // Reports whether any view tagged as the full mask is still in the mask's superview.
    static bool fullMaskUp() {
        for (const auto& view : HXFullMask::superView()->subviews())
            if (view->tag() == HXFullMask::kMaskTag) return true;
        return false;
    }
    std::shared_ptr<BoardLog> log = std::make_shared<BoardLog>();
};

TEST_F(HXShareBoardViewTest, RowsOfFourWithTheEmailButtonLast) {
    struct Case {
        int services;
        double height;
    };
    // One button is added for e-mail, so 4 or 5 services give 5 or 6 buttons in two rows, and a
    // height of 234. Three or none give at most 4 buttons in one row, and a height of 152. The
    // 82-point difference is one row's pitch.
    for (const Case c : {Case{5, 234}, Case{4, 234}, Case{3, 152}, Case{0, 152}}) {
        auto board = HXShareBoardView::initShareBoardViewWithShareServices(infos(c.services), nullptr, 0);
        EXPECT_EQ(board->frame(), (ui::Rect{0, 568, 320, c.height})) << c.services << " services, hidden";
        const auto buttons = items(*board);
        ASSERT_EQ(buttons.size(), static_cast<std::size_t>(c.services + 1));
        // The button at index i sits in column i % 4 and row i / 4. For example, i = 4 lands at
        // (22, 102).
        for (std::size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->frame(), (ui::Rect{22 + 72.0 * static_cast<double>(i % 4),
                                                     20 + 82.0 * static_cast<double>(i / 4), 60, 62}))
                << c.services << " services, entry " << i;
        EXPECT_EQ(buttons.back()->shareBoardItemIdentifier(), "1000");
        EXPECT_EQ(buttons.back()->currentTitle(), "邮箱");
        auto cancel = std::dynamic_pointer_cast<ui::Button>(board->subviews().back());
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->frame(), (ui::Rect{0, c.height - 50, 320, 50}));
        EXPECT_EQ(cancel->currentTitle(), "取消");
        // Before being shown, the board waits just below the 568-point screen.
        EXPECT_EQ(board->superview(), root->view()) << "placed at once, off screen";
        EXPECT_EQ(board->maskView()->superview(), root->view());
        // Both views are removed so that the next case starts from an empty root view.
        board->maskView()->removeFromSuperview();
        board->removeFromSuperview();
    }
}

// Board type 1 adds a save-to-album button ("2000") before the e-mail button. Both extra buttons
// are also added to the board's service list.
TEST_F(HXShareBoardViewTest, ButtonsCarryTheirTypesAndInsetTheirImageAndTitle) {
    HXShareBoardView::ShareItems entries{HXQQShareService::service()};
    auto board = HXShareBoardView::initShareBoardViewWithShareServices(entries, nullptr, 1);
    const auto buttons = items(*board);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->shareBoardItemIdentifier(), "16");
    EXPECT_EQ(buttons[0]->currentTitle(), "QQ");
    EXPECT_EQ(buttons[1]->shareBoardItemIdentifier(), "2000") << "board type 1 saves to the album";
    EXPECT_EQ(buttons[2]->shareBoardItemIdentifier(), "1000");
    EXPECT_EQ(board->shareItemServices().size(), 3u) << "the extra buttons join the caller's list";
    // The 40-point image is centred in the 60-point width, (60 - 40) / 2 = 10. The title takes the
    // last 12 of the 62 points.
    EXPECT_EQ(buttons[0]->imageRectForContentRect({0, 0, 60, 62}), (ui::Rect{10, 0, 40, 40}));
    EXPECT_EQ(buttons[0]->titleRectForContentRect({0, 0, 60, 62}), (ui::Rect{0, 50, 60, 12}));
}

TEST_F(HXShareBoardViewTest, ShowingSlidesTheBoardUpAndDimsOnlyTheScreenAboveIt) {
    auto board = shownBoard(infos(5));
    // Once shown, the board rests on the screen's bottom edge: 568 - 234 = 334.
    EXPECT_EQ(board->frame(), (ui::Rect{0, 334, 320, 234}));
    EXPECT_DOUBLE_EQ(board->maskView()->alpha(), 0.8);
    // The mask covers only the screen above the board, from 0 to 334.
    EXPECT_EQ(board->maskView()->frame(), (ui::Rect{0, 0, 320, 334}));
}

TEST_F(HXShareBoardViewTest, EachWayOfClosingTellsTheDelegateInItsOrder) {
    struct Case {
        const char* trigger;
        std::function<void(HXShareBoardView&)> close;
        std::vector<std::string> atOnce;
        bool fullMaskRemoved;
    };
    // Every way of closing ends with "dismiss" after the animation. Background and a new root
    // controller report nothing beforehand. Only a tap on the mask leaves the full mask up.
    const std::vector<Case> cases = {
        {"a service button",
         [](HXShareBoardView& board) { ui::testing::tap(items(board)[1]); },
         {"select 2 passage"},
         true},
        {"the cancel button",
         [](HXShareBoardView& board) { ui::testing::tap(board.subviews().back()); },
         {"cancel"},
         true},
        {"a touch beside the buttons",
         [](HXShareBoardView&) {
             // This point is inside the board (below 334) but past the last column's right edge,
             // 22 + 3 × 72 + 60 = 298, so it hits no button.
             ui::testing::tap(ui::Point{310, 400});
         },
         {"cancel"},
         true},
        {"a tap on the mask",
         [](HXShareBoardView&) {
             // This point is above the board's top at 334, so it lands on the mask.
             ui::testing::tap(ui::Point{160, 100});
         },
         {"cancel"},
         false},
        {"the background", [](HXShareBoardView&) { ui::testing::enterBackground(); }, {}, true},
        {"a new root controller",
         [](HXShareBoardView&) {
             ns::NotificationCenter::defaultCenter().post(WindowRootViewControllerDidChangeNotification);
         },
         {},
         true},
    };
    for (const auto& c : cases) {
        log->calls.clear();
        // The full mask is raised before each case, so the check below can see whether closing
        // took it down.
        HXFullMask::windowScaleAndAddMask();
        auto board = shownBoard(infos(5));
        c.close(*board);
        // This runs the work that is already queued without moving the clock, so only the
        // immediate calls are logged so far.
        ns::testing::runUntilIdle();
        EXPECT_EQ(log->calls, c.atOnce) << c.trigger;
        EXPECT_EQ(fullMaskUp(), !c.fullMaskRemoved) << c.trigger;
        ns::testing::advance(0.6);
        auto expected = c.atOnce;
        expected.push_back("dismiss");
        EXPECT_EQ(log->calls, expected) << c.trigger;
        EXPECT_FALSE(board->superview()) << c.trigger;
        EXPECT_FALSE(board->maskView()->superview()) << c.trigger;
        HXFullMask::removeMask();
        // The app is brought back to the foreground so that the next case starts active.
        if (std::string(c.trigger) == "the background") ui::testing::enterForeground();
    }
}

// Two fingers lifting at once beside the buttons: what a view taking several touches hears.
TEST_F(HXShareBoardViewTest, FingersEndingTogetherBesideTheButtonsCancelOnce) {
    auto board = shownBoard(infos(5));
    ui::TouchSet touches;
    // Both touches miss the buttons: 310 is right of the last column and 5 is left of the first at
    // 22. Even so, the delegate hears a single cancel.
    for (double x : {310.0, 5.0})
        touches.insert(std::make_shared<ui::Touch>(board->window(), board, ui::Point{x, 400},
                                                   ns::currentClock().now(), 1));
    ui::Event event;
    board->touchesEnded(touches, &event);
    ns::testing::advance(0.6);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"cancel", "dismiss"}));
    EXPECT_FALSE(board->superview());
}

// A board that is already closed but still held reports "dismiss" again when the app next goes to
// the background.
TEST_F(HXShareBoardViewTest, AClosedBoardStillHeldHidesAgainOnTheNextBackground) {
    auto board = shownBoard(infos(2));
    ui::testing::tap(board->subviews().back());
    ns::testing::advance(0.6);
    log->calls.clear();
    ui::testing::enterBackground();
    ns::testing::advance(0.6);
    EXPECT_EQ(log->calls, std::vector<std::string>{"dismiss"});
    EXPECT_FALSE(board->superview());
}

TEST_F(HXShareBoardViewTest, AGoneDelegateIsSkipped) {
    auto board = shownBoard(infos(1));
    // The board does not keep the log alive. After this reset, selecting a button must still close
    // the board with no delegate left to tell.
    log.reset();
    ui::testing::tap(items(*board)[0]);
    ns::testing::advance(0.6);
    EXPECT_FALSE(board->superview());
}

}  // namespace
