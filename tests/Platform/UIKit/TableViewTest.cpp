/*
 * Tests table view loading, cell reuse, touch selection, row updates, scroll positions, headers,
 * swipe-to-delete and the preparation of the next cell between frames. Source, Delegate and
 * RecordingCell all append to the fixture's one `log`. A test takes `mark = log.size()` before an
 * action and compares `since(mark)` with the exact sequence of data-source, delegate and cell
 * calls. The fixture table is 320×200, with 50 rows of 44 points unless a test changes `rows` or
 * `heights`. TableTouchTest puts the table in a key window and lets main go idle once, so
 * synthetic touches and cell preparation can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "UIKit/Button.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/TableView.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

using ns::testing::advance;
using Log = std::vector<std::string>;

// "section.row", the form every log line uses.
std::string path(const IndexPath& p) {
    return std::to_string(p.section) + "." + std::to_string(p.row);
}

// A cell that writes its state changes into the shared log, named by the row it was last made for.
class RecordingCell : public TableViewCell {
public:
    // The log is borrowed from the fixture, which declares it before the table and sources, so it
    // is destroyed after them.
    RecordingCell(std::string identifier, Log* log)
        : TableViewCell(UITableViewCellStyleDefault, std::move(identifier)), log_(log) {}
    void setSelected(bool selected, bool animated) override {
        // tag() is the row Source set at the last cellForRow call, so a reused cell logs under the
        // row it now shows.
        log_->push_back("cell " + std::to_string(tag()) + " selected:" + (selected ? "YES" : "NO"));
        TableViewCell::setSelected(selected, animated);
    }
    void setHighlighted(bool highlighted, bool animated) override {
        log_->push_back("cell " + std::to_string(tag()) + " highlighted:" + (highlighted ? "YES" : "NO"));
        TableViewCell::setHighlighted(highlighted, animated);
    }
    void setEditing(bool editing, bool animated) override {
        log_->push_back("cell " + std::to_string(tag()) + " editing:" + (editing ? "YES" : "NO"));
        TableViewCell::setEditing(editing, animated);
    }
    void prepareForReuse() override {
        ++reuses;
        TableViewCell::prepareForReuse();
    }
    void drawRect(const Rect& rect) override {
        ++draws;
        TableViewCell::drawRect(rect);
    }
    // Counts prepareForReuse and drawRect calls; tests read them to see pool reuse and that a
    // prepared cell was drawn once.
    int reuses = 0;
    int draws = 0;

private:
    Log* log_;
};

class Source : public TableViewDataSource {
public:
    explicit Source(Log* into) : log(into) {}
    // One section per entry of `rows`.
    long numberOfSectionsInTableView(TableView&) override {
        log->push_back("sections");
        return static_cast<long>(rows.size());
    }
    long tableViewNumberOfRowsInSection(TableView&, long section) override {
        log->push_back("rows " + std::to_string(section));
        // Each entry is a section's row count; the default {50} is one section of 50 rows.
        return rows[static_cast<std::size_t>(section)];
    }
    TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        log->push_back("cell " + path(p));
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            cell = std::make_shared<RecordingCell>("Row", log);
            // `made` grows only on a real allocation, so its size counts the cells the pool could
            // not supply.
            made.push_back(cell);
        }
        // The tag is set after dequeue so a reused cell takes the row it is shown for now.
        cell->setTag(p.row);
        return cell;
    }

    Log* log;
    std::vector<long> rows{50};
    std::vector<TableViewCellPtr> made;
};

// A data source with commitEditingStyle: rows may be swiped away.
class EditableSource : public Source, public TableViewEditingDataSource {
public:
    using Source::Source;
    // Logs first, so a commit shows up even when deleteOnCommit is false.
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView& table, long style,
                                                      const IndexPath& p) override {
        log->push_back("commit " + std::to_string(style) + " " + path(p));
        if (!deleteOnCommit) return;
        // The count drops before the delete call so the data source already agrees with the
        // table's new row count.
        --rows[static_cast<std::size_t>(p.section)];
        table.deleteRowsAtIndexPaths({p}, UITableViewRowAnimationFade);
    }
    bool deleteOnCommit = true;
};

class Delegate : public TableViewDelegate, public TableViewRowHeightDelegate {
public:
    explicit Delegate(Log* into) : log(into) {}
    // Rows without an entry are 44 points; each call is logged so tests can count how often
    // heights are asked.
    double tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        log->push_back("height " + path(p));
        auto it = heights.find(p.row);
        return it == heights.end() ? 44 : it->second;
    }
    std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log->push_back("willSelect " + path(p));
        // Returning the same path lets the selection go ahead unchanged.
        return p;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log->push_back("didSelect " + path(p));
    }
    void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log->push_back("didDeselect " + path(p));
    }
    void tableViewDidEndDisplayingCellForRowAtIndexPath(TableView&, const TableViewCellPtr&,
                                                        const IndexPath& p) override {
        // Only the row is kept; a test checks that row 0 left the screen first.
        ended.push_back(p.row);
    }
    ViewPtr tableViewViewForHeaderInSection(TableView&, long section) override {
        auto it = headers.find(section);
        // Sections without an entry get no custom header.
        return it == headers.end() ? nullptr : it->second;
    }

    Log* log;
    std::map<long, double> heights;
    std::map<long, ViewPtr> headers;
    std::vector<long> ended;
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = TableView::create(Rect(0, 0, 320, 200));
        source = std::make_shared<EditableSource>(&log);
        delegate = std::make_shared<Delegate>(&log);
        table->setDataSource(source);
        table->setDelegate(delegate);
    }

    std::vector<long> visibleRows() {
        std::vector<long> rows;
        for (const IndexPath& p : table->indexPathsForVisibleRows()) rows.push_back(p.row);
        return rows;
    }

    // The log entries appended since `mark`, a log size taken before an action.
    Log since(std::size_t mark) const { return Log(log.begin() + static_cast<long>(mark), log.end()); }

    Log log;
    std::shared_ptr<TableView> table;
    std::shared_ptr<EditableSource> source;
    std::shared_ptr<Delegate> delegate;
};

TEST_F(TableViewTest, ReloadAsksCountsThenEveryHeightThenCellsForVisibleRowsOnly) {
    delegate->heights[2] = 100;
    table->reloadData();

    // Counts come first, then all 50 heights, and only then any cell.
    Log expected{"sections", "rows 0"};
    for (int row = 0; row < 50; ++row) expected.push_back("height 0." + std::to_string(row));
    // 0-44, 44-88, 88-188 and 188-232 meet the 200 points of bounds.
    for (int row = 0; row < 4; ++row) expected.push_back("cell 0." + std::to_string(row));
    EXPECT_EQ(log, expected);

    // 49 rows × 44 plus 100 for row 2 = 2256.
    EXPECT_EQ(table->contentSize(), (Size{320, 49 * 44 + 100}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), Rect(0, 188, 320, 44));
    ASSERT_NE(table->cellForRowAtIndexPath({0, 2}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->frame(), Rect(0, 88, 320, 100));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->superview().get(), table.get());
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), nullptr);
    // y 150 falls inside row 2's 88–188.
    EXPECT_EQ(table->indexPathForRowAtPoint(Point{10, 150}), (IndexPath{0, 2}));
    // Past the 2256 points of content no row is found.
    EXPECT_EQ(table->indexPathForRowAtPoint(Point{10, 5000}), std::nullopt);
}

TEST_F(TableViewTest, WithoutTheHeightCallEveryRowIsRowHeightHigh) {
    auto plain = std::make_shared<TableViewDelegate>();
    // A plain TableViewDelegate has no row-height call, so rowHeight applies to every row: 50 × 60
    // = 3000.
    table->setDelegate(plain);
    table->setRowHeight(60);
    table->reloadData();
    EXPECT_EQ(table->contentSize().height, 50 * 60);
    // rfind at position 0 tests whether a call starts with "height".
    for (const std::string& call : log) EXPECT_EQ(call.rfind("height", 0), std::string::npos);
}

TEST_F(TableViewTest, ScrollingHandsCellsBackToTheirPoolAndAsksOnlyForRowsComingIn) {
    table->reloadData();
    // Five cells after the first load: rows 0–4 meet the 200 points.
    const std::size_t firstBatch = source->made.size();
    // Each 25-point step is laid out, so rows leave and enter a few at a time and cells cycle
    // through the pool.
    for (double y = 0; y <= 1000; y += 25) {
        table->setContentOffset(Point{0, y});
        table->layoutIfNeeded();
    }
    // At offset 1000 the bounds cover 1000–1200: row 22 spans 968–1012 and row 27 spans 1188–1232.
    EXPECT_EQ(visibleRows(), (std::vector<long>{22, 23, 24, 25, 26, 27}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
    // Never more cells than rows on screen at once, plus one coming in.
    EXPECT_LE(source->made.size(), firstBatch + 2);
    int reuses = 0;
    for (const auto& cell : source->made) reuses += std::static_pointer_cast<RecordingCell>(cell)->reuses;
    // Scrolling 1000 points passes about 22 rows, so most cells shown came back through
    // prepareForReuse.
    EXPECT_GE(reuses, 20);
    // Row 0 was the first row to leave the screen.
    EXPECT_EQ(delegate->ended.front(), 0);
    // Cells out of view are not in the table.
    for (const auto& cell : source->made) {
        if (!table->indexPathForCell(*cell)) {
            EXPECT_EQ(cell->superview(), nullptr);
        }
    }
}

TEST_F(TableViewTest, TouchHighlightsAfterTheDelayAndSelectsOnLift) {
    table->reloadData();
    auto mark = log.size();
    // y 50 is in row 1 (44–88).
    table->rowTouchBegan(Point{100, 50});  // row 1
    advance(0.1);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isHighlighted());
    // The highlight comes between 0.10 and 0.16 s after touch-down.
    advance(0.06);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isHighlighted());
    table->rowTouchEnded(Point{100, 60});
    // The highlight ends before willSelect, and the cell is selected before didSelect.
    EXPECT_EQ(since(mark), (Log{"cell 1 highlighted:YES", "cell 1 highlighted:NO", "willSelect 0.1",
                                "cell 1 selected:YES", "didSelect 0.1"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));

    // A quicker tap on another row highlights at the lift, and the old row is deselected.
    mark = log.size();
    table->rowTouchBegan(Point{100, 100});  // row 2
    advance(0.05);
    table->rowTouchEnded(Point{100, 100});
    // The old row's cell is deselected before the new one is selected, and didDeselect for the old
    // row comes before didSelect for the new one.
    EXPECT_EQ(since(mark),
              (Log{"cell 2 highlighted:YES", "cell 2 highlighted:NO", "willSelect 0.2", "cell 1 selected:NO",
                   "cell 2 selected:YES", "didDeselect 0.1", "didSelect 0.2"}));

    // A drag takes the touch: no highlight comes later and nothing is selected.
    mark = log.size();
    table->rowTouchBegan(Point{100, 150});
    advance(0.05);
    table->rowTouchCancelled();
    // A cancel drops the pending highlight: half a second later nothing has been logged.
    advance(0.5);
    EXPECT_EQ(since(mark), Log{});

    // An animated deselection still clears isSelected at once.
    table->deselectRowAtIndexPath({0, 2}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, DeletingRowsMovesTheRowsBelowUpAndShrinksTheContent) {
    source->rows = {10};
    table->reloadData();
    // Row 3's cell is kept to check that the same object moves up, rather than a new cell.
    auto formerRow3 = table->cellForRowAtIndexPath({0, 3});
    auto mark = log.size();

    source->rows = {9};
    // The count drops to 9 before the call, so the data source and the table agree.
    table->deleteRowsAtIndexPaths({{0, 2}}, UITableViewRowAnimationNone);
    EXPECT_EQ(table->contentSize().height, 9 * 44);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), formerRow3);
    // Rows 0 and 1 stay where they were; former row 3 now starts at 2 × 44 = 88.
    EXPECT_EQ(formerRow3->frame(), Rect(0, 88, 320, 44));
    // Every height is asked again.
    Log heights;
    for (const std::string& call : since(mark))
        if (call.rfind("height", 0) == 0) heights.push_back(call);
    // Nine rows give nine heights: every remaining row is measured again, not just those below the
    // deletion.
    EXPECT_EQ(heights.size(), 9u);

    // In a batch, deletions name the old rows and insertions the new ones.
    auto formerRow0 = table->cellForRowAtIndexPath({0, 0});
    auto formerRow4 = table->cellForRowAtIndexPath({0, 4});
    source->rows = {8};
    table->beginUpdates();
    // Deleting old rows 1 and 3 of 0–8 leaves old rows 0, 2, 4 and so on. The insert puts a new
    // row at new index 0, so old row 0 becomes row 1 and old row 4 becomes row 3.
    table->deleteRowsAtIndexPaths({{0, 1}, {0, 3}}, UITableViewRowAnimationFade);
    table->insertRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimationFade);
    table->endUpdates();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), formerRow0);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), formerRow4);
    // 9 - 2 + 1 = 8 rows.
    EXPECT_EQ(table->contentSize().height, 8 * 44);
}

#ifdef DQ_DEBUG_CHECKS
TEST_F(TableViewTest, DeletionTheDataSourceDoesNotReflectAbortsInDebugBuilds) {
    source->rows = {10};
    table->reloadData();
    // The data source still reports 10 rows, so after one deletion the expected 9 disagrees and
    // the debug build aborts with that exception name.
    EXPECT_DEATH(table->deleteRowsAtIndexPaths({{0, 2}}, UITableViewRowAnimationNone),
                 "NSInternalInconsistencyException");
}
#endif

TEST_F(TableViewTest, ScrollPositionsPlaceTheRowWithinRange) {
    // With a 20-point top inset, 180 points stay visible, and offsets run from -20 to 2200 - 200 =
    // 2000.
    table->setContentInset(EdgeInsets{20, 0, 0, 0});
    table->reloadData();
    struct Case {
        long row;
        long position;
        double offset;
    };
    // Cases run in order, and None keeps the previous offset when it can. Row 5 top: 220 - 20 =
    // 200. Row 10 middle: 462 - 20 - 90 = 352. Row 0 middle: 22 - 110 = -88, clamped to -20. Row
    // 49 bottom: 2200 - 200 = 2000. Row 49 top: 2156 - 20 = 2136, clamped to 2000. Row 3 (132–176)
    // is above the view, so its top goes under the inset at 132 - 20 = 112. Row 4 (176–220) then
    // already lies within 132–312.
    const Case cases[] = {
        {5, UITableViewScrollPositionTop, 200},      // row top under the inset
        {10, UITableViewScrollPositionMiddle, 352},  // centred in the 180 points the inset leaves
        {0, UITableViewScrollPositionMiddle, -20},   // clamped to the top
        {49, UITableViewScrollPositionBottom, 2000},
        {49, UITableViewScrollPositionTop, 2000},  // clamped to the bottom
        {3, UITableViewScrollPositionNone, 112},   // out of view above: the least scroll that shows it
        {4, UITableViewScrollPositionNone, 112},   // in view: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " position " + std::to_string(c.position));
        table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset);
    }
    // Selecting scrolls too, without asking the delegate.
    auto mark = log.size();
    table->selectRowAtIndexPath(IndexPath{0, 20}, false, UITableViewScrollPositionMiddle);
    // Row 20's centre is 20 × 44 + 22 = 902; minus the inset and half of 180 this gives 792.
    EXPECT_EQ(table->contentOffset().y, 20 * 44 + 22 - 20 - 90);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 20})->isSelected());
    // Programmatic selection calls neither willSelect nor didSelect.
    for (const std::string& call : since(mark)) EXPECT_EQ(call.find("Select"), std::string::npos) << call;
}

TEST_F(TableViewTest, PlainSectionHeadersStayAtTheVisibleTopOverTheirSection) {
    source->rows = {10, 10};
    delegate->headers[0] = View::create();
    delegate->headers[1] = View::create();
    table->setSectionHeaderHeight(30);
    table->setContentInset(EdgeInsets{64, 0, 0, 0});
    table->reloadData();
    // Each section is a 30-point header plus 10 × 44 rows: 2 × 470 = 940.
    EXPECT_EQ(table->contentSize().height, 2 * (30 + 440));
    // Section 1 starts at 470, and its rows start under its header at 500.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).origin.y, 30 + 440 + 30);

    table->setContentOffset(Point{0, 100});
    table->layoutIfNeeded();
    // Offset 100 with a 64 inset puts the visible top at content y 164, where section 0's header
    // sticks instead of staying at its natural 0.
    EXPECT_EQ(delegate->headers[0]->frame(), Rect(0, 164, 320, 30));
    // Near the section's end the next header pushes it up.
    table->setContentOffset(Point{0, 400});
    table->layoutIfNeeded();
    // At offset 400 the visible top is 464, but section 0 ends at 470. Its 30-point header is
    // pushed up to 440 so it ends where section 1's header begins, and section 1's header, still
    // below the visible top, stays at its natural 470.
    EXPECT_EQ(delegate->headers[0]->frame().origin.y, 470 - 30);
    EXPECT_EQ(delegate->headers[1]->frame().origin.y, 470);
}

TEST_F(TableViewTest, HeaderAndFooterViewsFrameTheRows) {
    source->rows = {3};
    auto header = View::create(Rect(0, 0, 100, 50));
    auto footer = View::create(Rect(0, 0, 100, 20));
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    table->reloadData();
    EXPECT_EQ(table->contentSize().height, 50 + 3 * 44 + 20);
    // The header keeps its 50-point height but is widened to the table's 320.
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 50));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).origin.y, 50);
    EXPECT_EQ(footer->superview().get(), table.get());
    // The footer follows the header and rows: 50 + 3 × 44 = 182.
    EXPECT_EQ(footer->frame(), Rect(0, 182, 320, 20));
}

TEST_F(TableViewTest, SwipeToDeleteNeedsTheCommitCallAndCommitsTheRow) {
    source->rows = {5};
    // The same counts, but without the commit call.
    auto readOnly = std::make_shared<Source>(&log);
    readOnly->rows = {5};
    table->setDataSource(readOnly);
    table->reloadData();
    // Without the commit call the confirmation is refused.
    EXPECT_FALSE(table->showDeleteConfirmationForRowAtIndexPath({0, 1}));

    table->setDataSource(source);
    table->reloadData();
    auto mark = log.size();
    ASSERT_TRUE(table->showDeleteConfirmationForRowAtIndexPath({0, 1}));
    auto cell = table->cellForRowAtIndexPath({0, 1});
    EXPECT_TRUE(cell->showingDeleteConfirmation());
    // Showing the confirmation puts the cell into editing, with no data-source call.
    EXPECT_EQ(since(mark), (Log{"cell 1 editing:YES"}));

    // A touch elsewhere only closes it.
    table->rowTouchBegan(Point{100, 150});
    table->rowTouchEnded(Point{100, 150});
    // y 150 is row 3, away from the confirmed row 1; the touch closes the confirmation and selects
    // nothing.
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);

    ASSERT_TRUE(table->showDeleteConfirmationForRowAtIndexPath({0, 1}));
    mark = log.size();
    table->commitDeleteConfirmation();
    // Style 1 for the delete on row 0.1; EditableSource's delete leaves four rows.
    EXPECT_EQ(since(mark).front(), "commit 1 0.1");
    EXPECT_EQ(table->contentSize().height, 4 * 44);
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), std::nullopt);
}

// Rows of the system's subtitle style, with section titles.
class SubtitleSource : public TableViewDataSource {
public:
    long tableViewNumberOfRowsInSection(TableView&, long) override { return 3; }
    TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("MyRecordCell");
        if (!cell) cell = TableViewCell::create(UITableViewCellStyleSubtitle, "MyRecordCell");
        cell->textLabel()->setText("录音 " + std::to_string(p.row));
        cell->detailTextLabel()->setText("2014-01-0" + std::to_string(p.row + 1));
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, long) override {
        // A title for every section gives each one a header without a custom view.
        return "我的录音";
    }
};

TEST_F(TableViewTest, SystemCellStylesLayOutTheirLabelsAndShowTheSelection) {
    auto subtitles = std::make_shared<SubtitleSource>();
    table->setDataSource(subtitles);
    table->setDelegate(std::make_shared<TableViewDelegate>());
    table->setRowHeight(70);
    table->reloadData();
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    // The title header takes kDefaultSectionHeaderHeight above row 0.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).origin.y, TableView::kDefaultSectionHeaderHeight);
    auto cell = table->cellForRowAtIndexPath({0, 1});
    cell->layoutIfNeeded();
    Rect title = cell->textLabel()->frame(), detail = cell->detailTextLabel()->frame();
    EXPECT_EQ(title.origin.x, 15);
    EXPECT_EQ(detail.origin.y, title.maxY());
    // Title and detail are stacked with no gap and centred together in the 70-point row, to within
    // a point.
    EXPECT_NEAR(title.minY() + (detail.maxY() - title.minY()) / 2, 70.0 / 2, 1);
    // 15-point margins on both sides: 320 - 30 = 290.
    EXPECT_EQ(title.size.width, 320 - 30);

    table->selectRowAtIndexPath(IndexPath{0, 1}, false, UITableViewScrollPositionNone);
    EXPECT_TRUE(cell->textLabel()->isHighlighted());
    EXPECT_EQ(cell->subviews().size(), 2u);  // the selection background behind the content
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    EXPECT_FALSE(cell->textLabel()->isHighlighted());
    // Selection style None removes the background and the label highlight while the row stays
    // selected.
    EXPECT_EQ(cell->subviews().size(), 1u);
    // Default-style cells have no detail label.
    EXPECT_EQ(TableViewCell::create(UITableViewCellStyleDefault, "")->detailTextLabel(), nullptr);
}

// The app's list table: it refuses to start its pan for mostly sideways moves, so an outer pan gets them.
class SidewaysRefusingTable : public TableView {
public:
    using TableView::TableView;
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override {
        if (&recognizer == panGestureRecognizer().get()) {
            Point t = panGestureRecognizer()->translationInView(this);
            // Vertical over horizontal movement, with horizontal floored at 0.0001 so there is no
            // division by zero. A translation of (100, 30) gives 0.3 and is refused; a purely
            // sideways one gives 0 and goes to TableView's own answer.
            double ratio = std::fabs(t.y) / std::max(std::fabs(t.x), 0.0001);
            // Other recognizers, mostly vertical moves and purely sideways ones all reach
            // TableView's own answer.
            if (ratio > 0.0001 && ratio < 0.5) return false;
        }
        return TableView::gestureRecognizerShouldBegin(recognizer);
    }
};

class TableTouchTest : public TableViewTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so the table and its sources exist before the table goes into
        // the window.
        TableViewTest::SetUp();
        window = Window::create(Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
        window->addSubview(table);
        table->reloadData();
        // Main's idle time after the first frame: the row below is made ahead.
        ns::testing::runUntilIdle();
    }
    // A row's centre on the screen.
    Point rowPoint(long row) {
        return testing::screenPointOfView(*table, Point{160, table->rectForRowAtIndexPath({0, row}).midY()});
    }

    std::shared_ptr<Window> window;
};

TEST_F(TableTouchTest, TapsAndHoldsSelectDragsDoNot) {
    auto mark = log.size();
    // Real touches give the same highlight-then-select sequence as the direct row-touch calls.
    testing::tap(rowPoint(1));
    EXPECT_EQ(since(mark), (Log{"cell 1 highlighted:YES", "cell 1 highlighted:NO", "willSelect 0.1",
                                "cell 1 selected:YES", "didSelect 0.1"}));

    testing::touchDown(rowPoint(2));
    // 0.2 s is past the highlight delay, so the row lights before the lift.
    testing::passTime(0.2);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isHighlighted());
    testing::touchUp(rowPoint(2));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));

    mark = log.size();
    testing::drag(rowPoint(3), Point{160, rowPoint(3).y - 150});
    // The table scrolled the full 150 points.
    EXPECT_EQ(table->contentOffset().y, 150);
    // "elect" catches willSelect, didSelect, didDeselect and the cells' selected: lines.
    for (const std::string& call : since(mark)) EXPECT_EQ(call.find("elect"), std::string::npos) << call;
}

TEST_F(TableTouchTest, RefusedPanHandsTheTouchToAnOuterPan) {
    // Runs once with the refusing table and once with a plain one, each in a fresh container that
    // is removed at the end so the next run starts clean.
    for (bool refusing : {true, false}) {
        SCOPED_TRACE(refusing ? "refusing table" : "plain table");
        auto container = View::create(Rect(0, 0, 320, 568));
        window->addSubview(container);
        auto list = refusing ? std::make_shared<SidewaysRefusingTable>(Rect(0, 0, 320, 400))
                             : std::make_shared<TableView>(Rect(0, 0, 320, 400));
        list->setDataSource(source);
        container->addSubview(list);
        list->reloadData();
        int outerBegan = 0;
        auto outer = std::make_shared<PanGestureRecognizer>();
        outer->addTarget(std::weak_ptr<const void>(), "swipeBack:", [&](GestureRecognizer& pan) {
            if (pan.state() == UIGestureRecognizerStateBegan) ++outerBegan;
        });
        container->addGestureRecognizer(outer);

        // Mostly sideways, with enough vertical movement in the first step for the table's pan to ask.
        testing::drag(Point{60, 200}, Point{260, 260}, 0.2, 2, 0.0);
        // The refusing table lets the outer pan begin and does not scroll. The plain table's pan
        // takes the touch and follows the 60-point downward move to -60, past the top.
        EXPECT_EQ(outerBegan, refusing ? 1 : 0);
        EXPECT_EQ(list->contentOffset().y, refusing ? 0 : -60);
        container->removeFromSuperview();
    }
}

TEST_F(TableTouchTest, LeftwardSwipeShowsTheDeleteButtonAndItsTapCommits) {
    source->rows = {5};
    table->reloadData();
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(testing::swipeToDelete(*table, {0, 1}));
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    EXPECT_TRUE(cell->isEditing());
    // The leftward swipe neither scrolls nor selects.
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);

    std::shared_ptr<Button> button;
    // The last Button among the cell's direct subviews is taken as the delete button.
    for (const auto& sub : cell->subviews())
        if (auto found = std::dynamic_pointer_cast<Button>(sub)) button = found;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->titleForState(UIControlStateNormal), "删除");
    auto mark = log.size();
    testing::tap(button);
    EXPECT_EQ(since(mark).front(), "commit 1 0.1");
    // The commit deletes the row, leaving 4 × 44.
    EXPECT_EQ(table->contentSize().height, 4 * 44);
    EXPECT_FALSE(cell->showingDeleteConfirmation());
}

// Between frames the table makes the next row's cell in the scroll direction: asked, laid out, drawn once,
// not shown; the frame that scrolls the row in places it without asking again.
TEST_F(TableTouchTest, TheNextRowIsPreparedWhileMainIsIdleAndPlacedWithoutAskingAgain) {
    // Rows 0-4 meet the 200 points of bounds; the set-up's idle time asked for row 5.
    EXPECT_EQ(log.back(), "cell 0.5");
    auto prepared = std::static_pointer_cast<RecordingCell>(source->made.back());
    EXPECT_EQ(prepared->tag(), 5);
    EXPECT_EQ(prepared->draws, 1);
    EXPECT_EQ(prepared->superview(), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 5}), nullptr);
    EXPECT_EQ(visibleRows(), (std::vector<long>{0, 1, 2, 3, 4}));
    // Idle again with nothing moved: nothing more is asked.
    auto mark = log.size();
    // With nothing moved, a second idle asks for nothing.
    ns::testing::runUntilIdle();
    EXPECT_EQ(since(mark), Log{});

    // Offset 30 shows 30–230, bringing in row 5 at 220–264.
    table->setContentOffset(Point{0, 30});
    table->layoutIfNeeded();
    // The prepared cell is used, with no cellForRow call.
    EXPECT_EQ(since(mark), Log{});
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 5}), prepared);
    EXPECT_EQ(prepared->superview().get(), table.get());
    EXPECT_EQ(prepared->frame(), Rect(0, 220, 320, 44));
    ns::testing::runUntilIdle();
    // The next idle prepares the row after it, row 6.
    EXPECT_EQ(since(mark), (Log{"cell 0.6"}));

    // Scrolling up prepares the row above the top; the one below goes back to the pool, not on screen.
    table->setContentOffset(Point{0, 100});
    table->layoutIfNeeded();
    table->setContentOffset(Point{0, 90});
    table->layoutIfNeeded();
    mark = log.size();
    ns::testing::runUntilIdle();
    // After the upward move the view shows 90–290, rows 2–6, and idle prepares row 1, just above
    // the top.
    EXPECT_EQ(since(mark), (Log{"cell 0.1"}));
    for (const auto& cell : source->made) {
        if (!table->indexPathForCell(*cell)) {
            EXPECT_EQ(cell->superview(), nullptr);
        }
    }
}

TEST_F(TableTouchTest, APreparedCellIsDroppedByDataChangesAndTakesTheTableStateWhenShown) {
    auto prepared = std::static_pointer_cast<RecordingCell>(source->made.back());
    ASSERT_EQ(prepared->tag(), 5);
    const std::size_t made = source->made.size();

    // A reload hands it back to the pool: the next preparation reuses it.
    table->reloadData();
    auto mark = log.size();
    ns::testing::runUntilIdle();
    EXPECT_EQ(since(mark), (Log{"cell 0.5"}));
    // `made` is unchanged: the cell for the new preparation came from the pool.
    EXPECT_EQ(source->made.size(), made);

    // Rows deleted above: what was row 6 is row 5 now and is asked for again.
    source->rows = {49};
    table->deleteRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimationNone);
    mark = log.size();
    ns::testing::runUntilIdle();
    // Asked exactly once: the prepared cell's content does not carry across the deletion.
    EXPECT_EQ(std::count(log.begin() + long(mark), log.end(), "cell 0.5"), 1);

    // Selected and edited after it was made: it shows both when it comes in.
    table->selectRowAtIndexPath(IndexPath{0, 5}, false, UITableViewScrollPositionNone);
    table->setEditing(true, false);
    table->setContentOffset(Point{0, 30});
    table->layoutIfNeeded();
    auto shown = table->cellForRowAtIndexPath({0, 5});
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isSelected());
    EXPECT_TRUE(shown->isEditing());

    // Off screen, nothing is made ahead.
    table->removeFromSuperview();
    table->setContentOffset(Point{0, 60});
    table->layoutIfNeeded();
    mark = log.size();
    ns::testing::runUntilIdle();
    EXPECT_EQ(since(mark), Log{});
}

}  // namespace
}  // namespace ui
