// The focus-picture carousel: its looping pages, the 4 s and (after a swipe) 2 s advance, swipes past either
// end, pans it leaves to the navigation's swipe-back, taps, and its timer going with its host.

#include <gtest/gtest.h>

#include "Foundation/RunLoop.h"
#include "ImageFixture.h"
#include "Model/NewsAbstract.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/PanGestureRecognizer.h"
#include "Widgets/HXImageScrollView.h"

namespace {

using ns::testing::advance;
using ns::testing::spinUntil;
using widgets_testing::middleColour;

// Keeps each tapped item in order, so tests can check which item a tap reported.
class TapListener : public HXImageScrollViewDelegate {
public:
    void imageScrollView(ui::View&, const AbstractPtr& item) override { tapped.push_back(item); }
    std::vector<AbstractPtr> tapped;
};

class CarouselTest : public widgets_testing::ImageFixture {
protected:
    // Items whose pictures the server never sends unless a test scripts them.
    std::vector<AbstractPtr> items(int count, const std::string& prefix = "focus") {
        std::vector<AbstractPtr> list;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<NewsAbstract>();
            item->setTitle("焦点" + std::to_string(i));
            // Each prefix and index gives its own URL, so items from different calls never share a
            // download.
            item->setImageUrl(server->urlFor("pictures/" + prefix + "-" + std::to_string(i) + ".jpg"));
            list.push_back(item);
        }
        return list;
    }
    std::shared_ptr<HXImageScrollView> makeCarousel(int count) {
        carousel = HXImageScrollView::create({0, 0, 320, 206}, 64);
        window->addSubview(carousel);
        listener = std::make_shared<TapListener>();
        carousel->setImageScrollViewDelegate(listener);
        carousel->layout();
        focus = items(count);
        // The items are kept in focus so that taps can be compared by identity.
        carousel->setAbstracts(focus);
        return carousel;
    }
    // Pages are 320 points wide, so offset 0 is the leading copy, 320 the first real item, and so
    // on.
    double offset() const { return carousel->imageContentView()->contentOffset().x; }
    // A swipe on the pager and the paging snap after it.
    void swipe(double fromX, double toX) {
        // A 0.2 s drag in 10 steps is followed by a full second, so the paging snap and any jump
        // back into the row finish before the checks.
        ui::testing::drag({fromX, 100}, {toX, 100}, 0.2, 10);
        advance(1.0);
    }
    // The count covers every timer on the main run loop, so tests compare it against a count taken
    // before the carousel exists.
    static std::size_t timers() { return ns::RunLoop::main().scheduledTimerCount(); }
    // The navigation's swipe-back stands in as a pan on the window, counting the times it begins.
    void addSwipeBack(int& began) {
        auto back = std::make_shared<ui::PanGestureRecognizer>();
        back->addTarget({}, "back", [&began](ui::GestureRecognizer& g) {
            // Only the Began state counts, so one pan adds exactly 1.
            began += g.state() == ui::UIGestureRecognizerStateBegan;
        });
        window->addGestureRecognizer(back);
    }

    std::shared_ptr<HXImageScrollView> carousel;
    std::shared_ptr<TapListener> listener;
    std::vector<AbstractPtr> focus;
};

TEST_F(CarouselTest, ThreeItemsLoopThroughFivePagesEveryFourSeconds) {
    makeCarousel(3);
    std::vector<long> tags;
    for (const auto& page : carousel->viewPool()) tags.push_back(page->tag());
    // The pages run 1000 (copy of the last item), 1001 to 1003 for the items, and 1004 (copy of
    // the first). The pool holds each copy next to its item's page.
    EXPECT_EQ(tags, (std::vector<long>{1004, 1001, 1002, 1000, 1003}))
        << "the copies are made with their items";
    // Five pages of 320 give a content width of 1600.
    EXPECT_EQ(carousel->imageContentView()->contentSize(), (ui::Size{1600, 206}));
    EXPECT_EQ(offset(), 320);
    EXPECT_EQ(carousel->currentIndex(), 0);
    EXPECT_EQ(carousel->textContentView()->text(), "焦点0");
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
    // The 39-point control is centred: (320 − 39) / 2 = 140.5.
    EXPECT_EQ(carousel->pageControl()->frame(), (ui::Rect{140.5, 171, 39, 13}));
    ASSERT_TRUE(carousel->scrollTimer());
    EXPECT_DOUBLE_EQ(carousel->scrollTimer()->timeInterval(), 4.0);

    advance(3.9);
    EXPECT_EQ(carousel->currentIndex(), 0);
    // The index changes exactly at the 4 s tick, and the slide takes under 0.5 s more.
    advance(0.1);
    EXPECT_EQ(carousel->currentIndex(), 1);
    advance(0.5);
    EXPECT_EQ(offset(), 640) << "slid to the next page";
    EXPECT_EQ(carousel->textContentView()->text(), "焦点1");
    EXPECT_EQ(carousel->pageControl()->currentPage(), 1);
    advance(4);
    EXPECT_EQ(carousel->currentIndex(), 2);
    advance(3.5);
    // By 12 s the third tick has wrapped from item 2 to item 0 by jumping to offset 320 with no
    // slide.
    EXPECT_EQ(carousel->currentIndex(), 0);
    EXPECT_EQ(offset(), 320) << "from the last item the first shows at once, without a slide";
    EXPECT_EQ(carousel->textContentView()->text(), "焦点0");
}

TEST_F(CarouselTest, TwoItemsShowTheirPicturesFromTheServerOnFourPages) {
    servePicture("pictures/focus-0.jpg", ui::Color::redColor());
    servePicture("pictures/focus-1.jpg", ui::Color::blueColor());
    makeCarousel(2);
    // Waiting until every page's spinner stops means all downloads have ended, whether or not they
    // succeeded.
    ASSERT_TRUE(spinUntil([&] {
        for (const auto& page : carousel->viewPool())
            if (page->indicatorView()->isAnimating()) return false;
        return true;
    }));
    auto pageShows = [&](long tag) {
        auto page = std::dynamic_pointer_cast<ui::ImageView>(carousel->imageContentView()->viewWithTag(tag));
        // A missing page or image gives an all-zero colour, so the checks fail rather than
        // dereference null.
        return page && page->image() ? middleColour(page->image()) : ui::RGBA{};
    };
    const ui::RGBA red = pageShows(1001), blue = pageShows(1002);
    EXPECT_GT(red.r, 200);
    EXPECT_GT(blue.b, 200);
    EXPECT_EQ(pageShows(1000), blue) << "a copy of the last item first";
    EXPECT_EQ(pageShows(1003), red) << "a copy of the first item last";
    // Two pages show item 0, but its picture is requested only once.
    EXPECT_EQ(requestsFor("pictures/focus-0.jpg"), 1u) << "the copy shares its item's download";

    advance(4.5);
    EXPECT_EQ(carousel->currentIndex(), 1);
    advance(4);
    EXPECT_EQ(carousel->currentIndex(), 0);
    // After 8.5 s the second tick wraps from item 1 back to item 0 at offset 320.
    EXPECT_EQ(offset(), 320);
}

TEST_F(CarouselTest, SwipesPastEitherEndComeBackIntoTheRowAndQuickenTheAdvance) {
    makeCarousel(3);
    // From offset 320 the swipe reaches the copy at 0, and the carousel then jumps to 960, the
    // page of item 2.
    swipe(100, 300);  // right from item 0: onto the copy of the last item
    EXPECT_EQ(carousel->currentIndex(), 2);
    EXPECT_EQ(offset(), 960) << "moved onto the item the copy stands for";
    EXPECT_EQ(carousel->textContentView()->text(), "焦点2");
    ASSERT_TRUE(carousel->scrollTimer());
    // After a swipe the timer interval drops from 4 s to 2 s.
    EXPECT_DOUBLE_EQ(carousel->scrollTimer()->timeInterval(), 2.0);

    // From 960 the swipe reaches the copy at 1280, and the carousel jumps back to 320.
    swipe(300, 100);  // left past the last item: onto the copy of the first
    EXPECT_EQ(carousel->currentIndex(), 0);
    EXPECT_EQ(offset(), 320);

    const std::size_t before = timers();
    advance(2.0);
    EXPECT_EQ(carousel->currentIndex(), 1) << "every 2 s after a swipe";
    // The faster timer replaces the old one rather than adding a second.
    EXPECT_EQ(timers(), before);
}

TEST_F(CarouselTest, SettingTheItemsAgainLeavesOneTimerAndAnEmptyListChangesNothing) {
    const std::size_t before = timers();
    makeCarousel(3);
    carousel->setAbstracts(items(4, "other"));
    carousel->setAbstracts(items(2, "third"));
    EXPECT_EQ(timers(), before + 1);
    // Two items need four pages, two of them copies; the pages built for the earlier lists leave
    // the pager.
    EXPECT_EQ(carousel->viewPool().size(), 4u);
    EXPECT_EQ(carousel->imageContentView()->subviews().size(), 4u) << "the earlier pages left the pager";

    // An empty list is ignored: the two items and the one timer stay.
    carousel->setAbstracts({});
    EXPECT_EQ(carousel->abstracts().size(), 2u);
    EXPECT_EQ(timers(), before + 1);

    advance(4.5);
    // resetView returns to index 0 and clears every page's image.
    carousel->resetView();
    EXPECT_EQ(carousel->currentIndex(), 0);
    for (const auto& page : carousel->viewPool()) EXPECT_FALSE(page->image());
}

TEST_F(CarouselTest, OneItemStaysStillAndLeavesSideSwipesToTheNavigation) {
    const std::size_t before = timers();
    makeCarousel(1);
    // A single item gets one page tagged 1000 with no copies, sits at offset 0, and gets no timer.
    EXPECT_EQ(carousel->viewPool().size(), 1u);
    EXPECT_EQ(carousel->viewPool()[0]->tag(), 1000);
    EXPECT_EQ(offset(), 0);
    EXPECT_FALSE(carousel->scrollTimer());
    EXPECT_EQ(timers(), before);

    // The swipe-back stands in as a pan on the window; the pager refuses the pan, so it begins there.
    int swipeBacks = 0;
    addSwipeBack(swipeBacks);
    swipe(100, 300);
    // The pager refuses the pan, so the window's recognizer begins exactly once.
    EXPECT_EQ(swipeBacks, 1);

    // The tap lands inside the 206-point-high carousel and reports the item shown.
    ui::testing::tap(ui::Point{160, 90});
    ASSERT_EQ(listener->tapped.size(), 1u);
    EXPECT_EQ(listener->tapped[0], focus[0]);
}

TEST_F(CarouselTest, WithSeveralItemsThePagerKeepsTheSwipeAndATapReportsTheItemShown) {
    makeCarousel(3);
    int swipeBacks = 0;
    addSwipeBack(swipeBacks);
    swipe(100, 300);
    // With several items the pager keeps the pan, so the window's recognizer never begins.
    EXPECT_EQ(swipeBacks, 0);

    ui::testing::tap(ui::Point{160, 90});
    ASSERT_EQ(listener->tapped.size(), 1u);
    // After the swipe onto item 2, the tap reports item 2.
    EXPECT_EQ(listener->tapped[0], focus[2]);
    // Index 3 is past the last of the three items and −1 is before the first, so neither reports
    // anything.
    carousel->didSelectImageViewAtIndex(3);
    carousel->didSelectImageViewAtIndex(-1);
    EXPECT_EQ(listener->tapped.size(), 1u);
}

TEST_F(CarouselTest, ItsTimerStopsWhenItLeavesItsWindowSoTheCarouselGoesWithItsScreen) {
    const std::size_t before = timers();
    auto screen = ui::View::create({0, 0, 320, 568});
    window->addSubview(screen);
    auto made = HXImageScrollView::create({0, 0, 320, 206}, 64);
    screen->addSubview(made);
    made->layout();
    made->setAbstracts(items(3));
    // The carousel is in the window through screen, so its timer is scheduled.
    EXPECT_EQ(timers(), before + 1);

    screen->removeFromSuperview();  // the screen leaves the stack
    // Leaving the window cancels the timer, and nothing advances over the next 10 s.
    EXPECT_EQ(timers(), before);
    EXPECT_FALSE(made->scrollTimer());
    advance(10);
    EXPECT_EQ(made->currentIndex(), 0);

    window->addSubview(screen);  // and comes back
    // Coming back into the window schedules a new timer, which ticks at 4 s again.
    EXPECT_EQ(timers(), before + 1);
    advance(4.5);
    EXPECT_EQ(made->currentIndex(), 1);

    made->stopScrollTimer();  // the host's own teardown
    EXPECT_EQ(timers(), before);

    std::weak_ptr<HXImageScrollView> weak = made;
    window->addSubview(screen);
    // Setting the items while in the window starts a timer again, which the removal below must
    // cancel.
    made->setAbstracts(items(2));
    screen->removeFromSuperview();
    screen = nullptr;
    made = nullptr;
    // With both strong references gone the carousel is freed, so neither the timer nor the run
    // loop holds it.
    EXPECT_TRUE(weak.expired()) << "nothing keeps the carousel once its screen is gone";
    EXPECT_EQ(timers(), before);
}

TEST_F(CarouselTest, APictureThatFailedBeforeStopsItsPageSpinnerAtOnce) {
    // An HTML body served at the picture's URL fails to load as an image.
    serveBytes("pictures/focus-0.jpg", "<html>Not here</html>", "text/html");
    makeCarousel(1);
    auto page = carousel->viewPool()[0];
    ASSERT_TRUE(spinUntil([&] { return !page->indicatorView()->isAnimating(); }));

    makeCarousel(1);
    EXPECT_FALSE(carousel->viewPool()[0]->indicatorView()->isAnimating()) << "no spinner left running";
    // The second carousel asks for the same URL but makes no new request, and shows the
    // placeholder with its spinner already stopped.
    EXPECT_EQ(requestsFor("pictures/focus-0.jpg"), 1u);
    EXPECT_EQ(carousel->viewPool()[0]->image(), ui::Image::imageNamed("feed_placeholder_large"));

    // Refused by the rule: the placeholder, and the spinner stops too.
    allowDownloads(false);
    carousel->setAbstracts(items(1, "refused"));
    EXPECT_FALSE(carousel->viewPool()[0]->indicatorView()->isAnimating());
}

}  // namespace
