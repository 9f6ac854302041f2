// The load-more footer: a tap or a drag past the end of the list loads once; taps while loading are
// swallowed; a fling alone never loads; a list shorter than its table counts from offset 0.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BundleScope.h"
#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/TableView.h"
#include "UIKit/TableViewCell.h"
#include "UIKit/Window.h"
#include "Widgets/HXLoadMoreControl.h"

namespace {

using ns::testing::advance;

// Data source with a fixed row count. Cells are reused under the identifier "Row", and a new one
// is made whenever the table has none to hand out.
class Rows : public ui::TableViewDataSource {
public:
    explicit Rows(long count) : count_(count) {}
    long tableViewNumberOfRowsInSection(ui::TableView&, long) override { return count_; }
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        return cell ? cell : ui::TableViewCell::create(ui::UITableViewCellStyleDefault, "Row");
    }

private:
    long count_;
};

// Expected titles go through the control's own lookup, so the checks hold for whatever text the
// bundle's table gives.
std::string text(const char* key) {
    return HXLoadMoreControl::localized(key);
}

class LoadMoreControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::Window::create({0, 0, 320, 568});
        window->makeKeyAndVisible();
        // The table is 480 high inside a 568 window. AShortListCountsFromOffsetZero compares a
        // short list's content with this height.
        table = ui::TableView::create({0, 0, 320, 480});
        window->addSubview(table);
    }

    // A list of `rows` rows of 44 points with the footer shown under them.
    void makeList(long rows, ui::EdgeInsets insets = {}) {
        // Kept in the fixture so the data source lives as long as the test, not just for this
        // call.
        rows_ = std::make_shared<Rows>(rows);
        table->setDataSource(rows_);
        table->setContentInset(insets);
        // The control is made with the table before it is set as the footer. Each ValueChanged
        // dispatch to the empty target counts one action.
        control = HXLoadMoreControl::initWithFrame({0, 66, 320, 55}, table);
        control->addTarget(
            {}, "triggerLoadMore", [this](ui::Control&, ui::Event*) { ++actions; },
            ui::UIControlEventValueChanged);
        table->setTableFooterView(control);
        table->reloadData();
    }

    // The finger moves the content up by `distance`, then lifts with the given speed (0: held still first).
    void dragUp(double distance, double liftSpeed = 0) {
        table->beginTracking();
        // There are four steps, one frame apart. A distance of 60 reports −15, −30, −45 and −60,
        // so the last report is the full distance.
        constexpr int steps = 4;
        table->dragBegan({0, -distance / steps});
        for (int i = 2; i <= steps; ++i) {
            advance(1.0 / 60);
            table->dragChanged({0, -distance * i / steps});
        }
        table->endTracking();
        // A negative y speed matches the upward finger. A speed of 0 lets the content go with no
        // fling.
        table->dragEnded({0, -liftSpeed});
        // The release is seen at the first report after the lift, the next animation frame.
        advance(1.0 / 60);
    }
    // The largest content offset, where the end of the list rests when it is scrolled all the way
    // down.
    double restingEnd() const { return table->maximumContentOffset().y; }

    widgets_testing::BundleScope bundle;
    ui::WindowPtr window;
    std::shared_ptr<ui::TableView> table;
    HXLoadMoreControlPtr control;
    int actions = 0;

private:
    std::shared_ptr<Rows> rows_;
};

TEST_F(LoadMoreControlTest, ATapLoadsOnceAndTapsWhileLoadingAreSwallowed) {
    makeList(30);
    EXPECT_EQ(control->currentTitle(), text("Pull up to load..."));
    EXPECT_NE(text("Pull up to load..."), "Pull up to load...") << "the bundle's table has the text";
    int secondTarget = 0;
    auto other = std::make_shared<int>(0);
    control->addTarget(
        other, "alsoLoad", [&](ui::Control&, ui::Event*) { ++secondTarget; }, ui::UIControlEventValueChanged);

    // At the end of the list, so the footer is on screen when it is tapped.
    table->setContentOffset({0, restingEnd()});
    ui::testing::tap(control);
    EXPECT_EQ(control->status(), HXLoadMoreControlStatusLoading);
    EXPECT_EQ(control->currentTitle(), text("Loading..."));
    EXPECT_TRUE(control->indicatorView()->isAnimating());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(secondTarget, 0) << "the first target's dispatch already set the loading status";

    // A second tap during loading adds no action.
    ui::testing::tap(control);
    EXPECT_EQ(actions, 1);
    control->beginLoading();
    EXPECT_EQ(actions, 1) << "the owner's begin sends nothing";

    control->endLoading();
    EXPECT_EQ(control->currentTitle(), text("Pull up to load..."));
    EXPECT_FALSE(control->indicatorView()->isAnimating());
    // A second endLoading while the status is already normal leaves the status as it is.
    control->endLoading();
    EXPECT_EQ(control->status(), HXLoadMoreControlStatusNormal);
}

TEST_F(LoadMoreControlTest, OnlyTheValueChangedMaskRegisters) {
    makeList(30);
    auto button = HXLoadMoreControl::initWithFrame({0, 0, 320, 55}, table);
    button->addTarget(
        {}, "tap", [](ui::Control&, ui::Event*) {}, ui::UIControlEventTouchUpInside);
    // A touch-up-inside target on its own registers nothing, so the mask stays empty.
    EXPECT_EQ(button->allControlEvents(), 0u);
    button->addTarget(
        {}, "load", [](ui::Control&, ui::Event*) {}, ui::UIControlEventValueChanged);
    // Once a ValueChanged target is added, the mask reports both bits.
    EXPECT_EQ(button->allControlEvents(), ui::UIControlEventValueChanged | ui::UIControlEventTouchUpInside);
    // This extra control was also built with the table, so its observation is dropped explicitly
    // here.
    button->removeObserver();
}

TEST_F(LoadMoreControlTest, ADragMoreThanTwentyPointsPastTheEndLoadsOnRelease) {
    makeList(30);
    table->setContentOffset({0, restingEnd()});
    dragUp(15);
    advance(1);
    EXPECT_EQ(actions, 0) << "15 points past the end";
    EXPECT_EQ(control->status(), HXLoadMoreControlStatusNormal);

    // This drag is built by hand so it stops with the finger still down. Being 30 points past the
    // end, more than the 20 needed, it gives Pulling before any release.
    table->beginTracking();
    table->dragBegan({0, -12});
    table->dragChanged({0, -30});
    EXPECT_EQ(control->status(), HXLoadMoreControlStatusPulling);
    EXPECT_EQ(control->currentTitle(), text("Release to load..."));
    table->endTracking();
    table->dragEnded({0, 0});
    // The action and the loading status come one frame after the lift, when the release is first
    // seen.
    advance(1.0 / 60);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(control->status(), HXLoadMoreControlStatusLoading);
    advance(1);
    // A drag of 40, twice the threshold, made while loading.
    dragUp(40);
    advance(1);
    EXPECT_EQ(actions, 1) << "while loading the offset is not followed";
}

TEST_F(LoadMoreControlTest, AFlingThatOvershootsTheEndDoesNotLoad) {
    makeList(30);
    // The drag starts 100 points short of the end. The 20-point drag and the lift at 3000 points
    // per second carry the list to the end by momentum alone.
    table->setContentOffset({0, restingEnd() - 100});
    dragUp(20, 3000);
    advance(3);
    EXPECT_GT(table->contentOffset().y, restingEnd() - 1) << "the fling reached the end";
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(control->status(), HXLoadMoreControlStatusNormal);
}

TEST_F(LoadMoreControlTest, AShortListCountsFromOffsetZero) {
    // Top inset 64, bottom 49: loading needs the offset past 49 + 20, a drag of more than 133 from rest.
    makeList(2, {64, 0, 49, 0});
    ASSERT_LT(table->contentSize().height, table->bounds().size.height);
    table->setContentOffset({0, -64});
    // From rest at −64, a drag of 130 reaches an offset of 66, short of 69. After the bounce back,
    // a drag of 140 reaches 76 and loads.
    dragUp(130);
    advance(1);
    EXPECT_EQ(actions, 0);
    dragUp(140);
    // No extra wait is needed, because dragUp already advances to the frame where the release is
    // seen.
    EXPECT_EQ(actions, 1);
}

TEST_F(LoadMoreControlTest, NotShownAsTheFooterItFollowsNothing) {
    makeList(30);
    // With the footer removed, the control no longer follows the table's offset, so a 60-point
    // drag past the end does nothing.
    table->setTableFooterView(nullptr);
    table->setContentOffset({0, restingEnd()});
    dragUp(60);
    advance(1);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(control->status(), HXLoadMoreControlStatusNormal);

    // Shown again, twice over: still one action per release.
    table->setTableFooterView(control);
    // The single action below shows that setting the same footer twice does not double the
    // observation.
    table->setTableFooterView(control);
    table->setContentOffset({0, restingEnd()});
    dragUp(60);
    EXPECT_EQ(actions, 1);
}

TEST_F(LoadMoreControlTest, ATableReleasedWhileObservedLeavesAHarmlessControl) {
    makeList(30);
    table->removeFromSuperview();
    // Dropping the fixture's reference releases the table, which the next check confirms through
    // tableView().
    table.reset();
    EXPECT_EQ(control->tableView(), nullptr);
    // Each call below runs with no table, and the status still ends Normal.
    control->setOffset(500, true);
    control->beginLoading();
    control->endLoading();
    control->removeObserver();
    EXPECT_EQ(control->status(), HXLoadMoreControlStatusNormal);
}

}  // namespace
