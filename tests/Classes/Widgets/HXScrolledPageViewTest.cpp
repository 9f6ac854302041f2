// The paging container: pages made lazily with their neighbours a run-loop turn later, the page change a
// user's drag reports once, moves that go nowhere, and sliders that keep their drags.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "Foundation/ManualClock.h"
#include "UIKit/Slider.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"
#include "Widgets/HXScrolledPageView.h"

namespace {

using ns::testing::advance;
using ns::testing::runUntilIdle;

// These tests drive a paging container with a fake data source that counts requests and a delegate
// that records page changes and rests. Pages makes one controller per index on its first request
// and hands back the same one afterwards, tallying every request and every reported load.
// PageChanges keeps each reported page and counts ends of deceleration. The fixture places a
// 320x480 container in a window with PageChanges as its delegate, and made() reads the container's
// page slots to tell whether a page exists yet. Each test sets a data source, then runs the run
// loop or advances the manual clock so deferred neighbour loading and animations finish before
// anything is checked.
class Pages : public HXScrolledPageViewDataSource {
public:
    explicit Pages(long count) : count_(count) {}
    long numberOfPages() override { return count_; }
    // The same controller comes back for an index on every call, so tests can compare identities;
    // asked counts repeat calls too, which is how a reload shows up.
    std::shared_ptr<ui::ViewController> viewControllerForPageIndex(long index) override {
        auto& controller = controllers[index];
        if (!controller) controller = std::make_shared<ui::ViewController>();
        ++asked[index];
        return controller;
    }
    // Kept in arrival order, because tests compare the whole sequence.
    void viewControllerLoadSuccessAtPageIndex(long index) override { loaded.push_back(index); }

    std::map<long, std::shared_ptr<ui::ViewController>> controllers;
    std::map<long, int> asked;
    std::vector<long> loaded;

private:
    long count_;
};

class PageChanges : public HXScrolledPageViewDelegate {
public:
    void didScrollToPage(long index) override { pages.push_back(index); }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { ++rests; }
    std::vector<long> pages;
    int rests = 0;
};

class ScrolledPageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::Window::create({0, 0, 320, 568});
        window->makeKeyAndVisible();
        container = std::make_shared<HXScrolledPageView>(ui::Rect{0, 0, 320, 480});
        window->addSubview(container);
        changes = std::make_shared<PageChanges>();
        container->setDelegate(changes);
    }
    // at() throws for an index past the slot count, so asking beyond the pages fails the test
    // instead of reading past the end.
    bool made(long index) const {
        const auto& slots = container->pageViewControllers();
        return slots.at(static_cast<std::size_t>(index)) != nullptr;
    }

    ui::WindowPtr window;
    std::shared_ptr<HXScrolledPageView> container;
    std::shared_ptr<PageChanges> changes;
};

TEST_F(ScrolledPageViewTest, NoPagesMakesNoSlotsAndOneGap) {
    auto pages = std::make_shared<Pages>(0);
    container->setDataSource(pages);
    runUntilIdle();
    ASSERT_TRUE(container->scrollView());
    EXPECT_TRUE(container->pageViewControllers().empty());
    EXPECT_DOUBLE_EQ(container->scrollView()->contentSize().width, 0);
    // There is always one more gap view than pages: 0 pages give 1 here, and 5 pages give 6 in the
    // next test.
    EXPECT_EQ(container->gapViews().size(), 1u);
    EXPECT_TRUE(pages->asked.empty());
    EXPECT_FALSE(container->scrollView()->scrollsToTop());
}

TEST_F(ScrolledPageViewTest, TheCurrentPageAtOnceItsNeighboursOnTheNextTurn) {
    auto pages = std::make_shared<Pages>(5);
    container->setDataSource(pages);
    // Geometry: the scroll view is widened by the one-point gap to the left, so a resting page fills the
    // container exactly.
    EXPECT_EQ(container->scrollView()->frame(), (ui::Rect{-1, 0, 321, 480}));
    EXPECT_EQ(container->gapViews().size(), 6u);
    // The content width is the page count times the page-plus-gap stride: 5 × 321 = 1605.
    EXPECT_DOUBLE_EQ(container->scrollView()->contentSize().width, 5 * 321);
    ASSERT_TRUE(made(0));
    // The page sits at x = 1 inside a scroll view whose frame starts at -1, so on screen its left
    // edge is at 0.
    EXPECT_EQ(pages->controllers[0]->view()->frame(), (ui::Rect{1, 0, 320, 480}));
    EXPECT_FALSE(made(1)) << "neighbours wait a turn";
    // After one turn only the immediate neighbour of page 0 exists; page 2 is still empty.
    runUntilIdle();
    EXPECT_TRUE(made(1));
    EXPECT_FALSE(made(2));
    EXPECT_EQ(pages->loaded, (std::vector<long>{0, 1}));

    // Asked again for a made page, the data source's same controller stays and its view is not added twice.
    container->enablePreloadSiblings();
    container->reloadData();
    runUntilIdle();
    // The reload asked for page 0 again but reported no new load, so a controller already in its
    // slot is not loaded a second time.
    EXPECT_EQ(pages->loaded, (std::vector<long>{0, 1}));
    EXPECT_GE(pages->asked[0], 2);

    // Another data source resets everything to the first page.
    auto others = std::make_shared<Pages>(3);
    // Moving away first makes the reset to page 0 visible.
    container->goToPageAtIndex(2, false);
    container->setDataSource(others);
    EXPECT_EQ(container->currentPageIndex(), 0);
    // The old controller's view is detached, and the slots are resized to the new count of 3.
    EXPECT_EQ(pages->controllers[0]->view()->superview(), nullptr);
    EXPECT_EQ(container->pageViewControllers().size(), 3u);
}

TEST_F(ScrolledPageViewTest, ADragToTheNextPageReportsItOnceAndLoadsAround) {
    auto pages = std::make_shared<Pages>(6);
    container->setDataSource(pages);
    container->goToPageAtIndex(2, false);
    // The neighbours of page 2 are 1 and 3, so page 4 is still empty after the move.
    runUntilIdle();
    EXPECT_TRUE(changes->pages.empty()) << "moves by the program report no page change";
    ASSERT_EQ(container->currentPageIndex(), 2);
    EXPECT_FALSE(made(4));

    auto scroll = container->scrollView();
    // The simulated gesture drags the content leftwards, toward the next page, over one frame of
    // the manual clock; advance(1) lets the deceleration finish.
    scroll->beginTracking();
    scroll->dragBegan({-50, 0});
    advance(1.0 / 60);
    scroll->dragChanged({-200, 0});
    scroll->endTracking();
    scroll->dragEnded({-800, 0});
    advance(1);
    runUntilIdle();
    // The offset comes to rest on a page boundary: 3 × 321 = 963.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 3 * 321);
    EXPECT_EQ(container->currentPageIndex(), 3);
    EXPECT_EQ(changes->pages, (std::vector<long>{3}));
    EXPECT_EQ(changes->rests, 1);
    // Once the drag is settled, page 3 and both of its neighbours exist.
    EXPECT_TRUE(made(3));
    EXPECT_TRUE(made(4));
    EXPECT_TRUE(made(2));
}

TEST_F(ScrolledPageViewTest, MovesToTheCurrentPageOrOutsideTheSlotsDoNothing) {
    auto pages = std::make_shared<Pages>(3);
    container->setDataSource(pages);
    runUntilIdle();
    const auto asked = pages->asked;
    // Page 0 is the current page, and -1, 3 and 9 fall outside the three slots; none of these
    // moves scrolls or asks the data source for anything.
    for (long index : {0L, -1L, 3L, 9L}) container->goToPageAtIndex(index, true);
    advance(1);
    EXPECT_DOUBLE_EQ(container->contentOffset().x, 0);
    EXPECT_EQ(pages->asked, asked);

    container->goToNextAnimated(true);
    // Half a second of the manual clock lets the animated move finish before the index is read.
    advance(0.5);
    EXPECT_EQ(container->currentPageIndex(), 1);
    container->goToPageController(pages->controllers[0], false);
    EXPECT_EQ(container->currentPageIndex(), 0);

    // Releasing a page empties its slot and detaches its view.
    container->releasePage(pages->controllers[1]);
    EXPECT_FALSE(made(1));
    EXPECT_EQ(pages->controllers[1]->view()->superview(), nullptr);
}

TEST_F(ScrolledPageViewTest, ASliderOnAPageKeepsItsDrag) {
    auto pages = std::make_shared<Pages>(2);
    container->setDataSource(pages);
    auto page = pages->controllers[0]->view();
    auto slider = std::make_shared<ui::Slider>(ui::Rect{20, 100, 280, 30});
    page->addSubview(slider);
    auto scroll = container->scrollView();
    // The window point (160, 115) lies inside the slider's frame (x 20 to 300, y 100 to 130).
    // Hitting it turns scrolling off, so the slider keeps the drag.
    EXPECT_EQ(scroll->hitTest(scroll->convertPointFromView({160, 115}, window.get()), nullptr), slider);
    EXPECT_FALSE(scroll->isScrollEnabled());
    EXPECT_FALSE(scroll->touchesShouldCancelInContentView(slider));
    // A hit at y = 300 falls outside the slider, which turns scrolling back on and lets touches on
    // the page be cancelled.
    scroll->hitTest(scroll->convertPointFromView({160, 300}, window.get()), nullptr);
    EXPECT_TRUE(scroll->isScrollEnabled());
    EXPECT_TRUE(scroll->touchesShouldCancelInContentView(page));
}

}  // namespace
