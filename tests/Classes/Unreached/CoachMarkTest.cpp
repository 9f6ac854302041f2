/*
 * Tests HXGuidePageManager's hints. Each call adds an HXBgGuideView overlay to the host view
 * unless its user-defaults flag is already "1". A 5 s timer or a finger lift dismisses the
 * overlay, and the dismissal writes the flag. Some hints show only once another hint's flag is
 * set. The fixture helpers find overlays by tag, count them, and read flags.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "UIKit/InteractionTesting.h"
#include "Unreached/HXBgGuideView.h"
#include "Unreached/HXGuidePageManager.h"
#include "UnreachedTestSupport.h"

namespace {

using unreached_testing::HostWindow;
using unreached_testing::Sandboxed;

class CoachMarks : public ::testing::Test {
protected:
    Sandboxed sandbox;
    HostWindow host;

    // Returns the first subview with the tag; null when none exists or it is not an HXBgGuideView.
    std::shared_ptr<HXBgGuideView> overlay(long tag) {
        for (const auto& view : host.view()->subviews())
            if (view->tag() == tag) return std::dynamic_pointer_cast<HXBgGuideView>(view);
        return nullptr;
    }
    std::size_t overlayCount() {
        std::size_t count = 0;
        for (const auto& view : host.view()->subviews())
            count += std::dynamic_pointer_cast<HXBgGuideView>(view) != nullptr;
        return count;
    }
    static std::string flag(const std::string& key) {
        // A missing or non-text value reads as "".
        return ns::UserDefaults::standardUserDefaults().objectForKey(key).text().value_or("");
    }
    // Asks for a hint; answers whether an overlay came up, and lets its timer dismiss it.
    bool askAndLetItGo(const std::function<void(const ui::ViewPtr&)>& ask) {
        // Counting before and after makes only overlays added by this call count.
        const std::size_t before = overlayCount();
        ask(host.view());
        const bool shown = overlayCount() > before;
        ns::testing::advance(5.0);
        return shown;
    }
};

// Order matters: the swipe hint unlocks the channels hint, the back hint unlocks the comment hint,
// and that unlocks the font-size hint. The video hint stands alone. Each hint shows once.
TEST_F(CoachMarks, EachHintShowsOnceAndDependentOnesWaitForTheirPredecessor) {
    using namespace HXGuidePageManager;
    struct Step {
        void (*ask)(const ui::ViewPtr&);
        bool shows;
        const char* note;
    };
    const Step steps[] = {
        {clickforMoreChannel, false, "before the swipe hint was dismissed"},
        {rightOrLeftSlidePage, true, "fresh"},
        {rightOrLeftSlidePage, false, "dismissed by its timer"},
        {clickforMoreChannel, true, "after the swipe hint"},
        {clickforMoreChannel, false, "once"},
        {upDataFontsize, false, "needs the comment hint"},
        {watchComment, false, "needs the back hint"},
        {gobackLastPageView, true, "fresh"},
        {upDataFontsize, false, "still needs the comment hint"},
        {watchComment, true, "after the back hint"},
        {upDataFontsize, true, "after the comment hint"},
        {clickForPlayVideo, true, "by itself"},
        {clickForPlayVideo, false, "once"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.note);
        EXPECT_EQ(askAndLetItGo(step.ask), step.shows);
        EXPECT_EQ(overlayCount(), 0u) << "gone after 5 s";
    }
    for (const char* key :
         {"slidePage", "clickChannel", "clickPlayVideo", "fontSize", "lastPage", "watchComment"})
        EXPECT_EQ(flag(key), "1") << key;
}

TEST_F(CoachMarks, AFingerHeldOnTheOverlayKeepsItUpUntilItLifts) {
    HXGuidePageManager::rightOrLeftSlidePage(host.view());
    ASSERT_TRUE(overlay(HXGuidePageManager::kSlidePageTag));
    EXPECT_EQ(overlay(HXGuidePageManager::kSlidePageTag)->frame(), ui::Screen::mainScreen().bounds());
    // A touch-down stops the timer, so the overlay outlives 6 s and no flag is written until the
    // lift dismisses it.
    ui::testing::touchDown({160, 100});
    ns::testing::advance(6.0);
    EXPECT_TRUE(overlay(HXGuidePageManager::kSlidePageTag)) << "the timer stopped at touch-down";
    EXPECT_EQ(flag("slidePage"), "");
    ui::testing::touchUp({160, 100});
    EXPECT_FALSE(overlay(HXGuidePageManager::kSlidePageTag));
    EXPECT_EQ(flag("slidePage"), "1");
}

TEST_F(CoachMarks, TwoCallsBeforeADismissalShowTwoOverlays) {
    HXGuidePageManager::gobackLastPageView(host.view());
    HXGuidePageManager::gobackLastPageView(host.view());
    EXPECT_EQ(overlayCount(), 2u) << "the flag is written only on dismissal";
    ns::testing::advance(5.0);
    EXPECT_EQ(overlayCount(), 0u);
    EXPECT_EQ(flag("lastPage"), "1");
}

TEST_F(CoachMarks, TheMoreChannelsBubbleStandsAtItsFrame) {
    // The swipe hint must be dismissed first, or the channels hint would not show.
    HXGuidePageManager::rightOrLeftSlidePage(host.view());
    ns::testing::advance(5.0);
    HXGuidePageManager::clickforMoreChannel(host.view());
    auto shown = overlay(HXGuidePageManager::kMoreChannelTag);
    ASSERT_TRUE(shown);
    ASSERT_FALSE(shown->subviews().empty());
    const double width = ui::Screen::mainScreen().bounds().size.width;
    // The bubble's frame depends on the screen width; the overlay's tag is 1001.
    EXPECT_EQ(shown->subviews().front()->frame(), (ui::Rect{125.5, 63, width - 126, 50}));
    EXPECT_EQ(shown->tag(), 1001);
}

}  // namespace
