// The table view's row updates against a plain vector: a seeded run of inserts, deletes, reloads and scrolls,
// after each of which the rows, their places, the content height and the cells on screen must match the
// vector.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "UIKit/Label.h"
#include "UIKit/TableView.h"

namespace ui {
namespace {

// One model row: the text its cell must show and the height the table must give it.
struct Row {
    std::string text;
    double height;
};

// Answers the table straight from `rows`, as data source and row-height delegate, so every table
// answer can be checked against the vector.
class VectorSource : public TableViewDataSource, public TableViewDelegate, public TableViewRowHeightDelegate {
public:
    long tableViewNumberOfRowsInSection(TableView&, long) override { return static_cast<long>(rows.size()); }
    TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        // Reuses a pooled "Row" cell and makes one only when the pool is empty; `at` throws if the
        // table asks for a row past the vector.
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) cell = std::make_shared<TableViewCell>(UITableViewCellStyleDefault, "Row");
        cell->textLabel()->setText(rows.at(static_cast<std::size_t>(p.row)).text);
        return cell;
    }
    double tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        return rows.at(static_cast<std::size_t>(p.row)).height;
    }
    std::vector<Row> rows;
};

TEST(TableViewDifferential, RowUpdatesAgreeWithAVectorModel) {
    auto table = TableView::create(Rect(0, 0, 320, 300));
    auto source = std::make_shared<VectorSource>();
    table->setDataSource(source);
    table->setDelegate(source);
    // A fixed seed repeats the same run of operations from one run to the next with a given
    // standard library.
    std::mt19937 random(20141229);
    // Uniform over [0, n - 1], so n must be at least 1. Deletes and reloads therefore skip an
    // empty vector, and inserts pass count + 1.
    auto below = [&](long n) { return std::uniform_int_distribution<long>(0, n - 1)(random); };
    int made = 0;
    // The counter makes every row's text unique, so a cell showing a stale or wrong row fails the
    // text check. Heights run from 20 to 90 in steps of 10.
    auto newRow = [&] {
        return Row{"行 " + std::to_string(++made), static_cast<double>(20 + 10 * below(8))};
    };
    for (int i = 0; i < 12; ++i) source->rows.push_back(newRow());
    table->reloadData();

    for (int step = 0; step < 300; ++step) {
        auto& rows = source->rows;
        const long count = static_cast<long>(rows.size());
        // Results run from 0 to 5; 5 falls to the default case, a full reload.
        const int operation = static_cast<int>(below(6));
        SCOPED_TRACE("step " + std::to_string(step) + ", operation " + std::to_string(operation));
        switch (operation) {
            case 0: {  // insert one or two rows together
                // `at` may equal count, which appends. Two rows go in at `at` and `at + 1`, each
                // named by its index after the insert.
                const long at = below(count + 1);
                const long n = 1 + below(2);
                std::vector<IndexPath> paths;
                for (long i = 0; i < n; ++i) {
                    rows.insert(rows.begin() + at + i, newRow());
                    paths.push_back(IndexPath{0, at + i});
                }
                table->insertRowsAtIndexPaths(paths, UITableViewRowAnimationNone);
                break;
            }
            case 1:  // delete a row
                if (count == 0) break;
                {
                    const long at = below(count);
                    rows.erase(rows.begin() + at);
                    table->deleteRowsAtIndexPaths({IndexPath{0, at}}, UITableViewRowAnimationNone);
                }
                break;
            case 2:  // a row changes its text and height
                if (count == 0) break;
                {
                    const long at = below(count);
                    rows[static_cast<std::size_t>(at)] = newRow();
                    table->reloadRowsAtIndexPaths({IndexPath{0, at}}, UITableViewRowAnimationNone);
                }
                break;
            case 3: {  // inserts and deletes in one update block, deletes first as the platform orders them
                table->beginUpdates();
                if (count > 0) {
                    const long at = below(count);
                    rows.erase(rows.begin() + at);
                    table->deleteRowsAtIndexPaths({IndexPath{0, at}}, UITableViewRowAnimationNone);
                }
                // Drawn from the vector after the delete, so the insert names a row of the updated
                // table while the delete named one from before it.
                const long at = below(static_cast<long>(rows.size()) + 1);
                rows.insert(rows.begin() + at, newRow());
                table->insertRowsAtIndexPaths({IndexPath{0, at}}, UITableViewRowAnimationNone);
                table->endUpdates();
                break;
            }
            case 4: {  // scroll somewhere within the content
                // Floored at 0, so a table shorter than its bounds gets offset 0.
                const double range = std::max(0.0, table->contentSize().height - table->bounds().size.height);
                table->setContentOffset(Point{0, std::uniform_real_distribution<double>(0, range)(random)});
                break;
            }
            default:
                table->reloadData();
                break;
        }
        // Running the loop and then laying out brings the on-screen cells up to date before the
        // checks.
        ns::testing::runUntilIdle();
        table->layoutSubviews();

        ASSERT_EQ(table->numberOfRowsInSection(0), static_cast<long>(rows.size()));
        double top = 0;
        // Each row must start where the one before ended, so origins are running sums of the model
        // heights.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Rect rect = table->rectForRowAtIndexPath(IndexPath{0, static_cast<long>(i)});
            ASSERT_DOUBLE_EQ(rect.origin.y, top) << "row " << i;
            ASSERT_DOUBLE_EQ(rect.size.height, rows[i].height) << "row " << i;
            top += rows[i].height;
        }
        ASSERT_DOUBLE_EQ(table->contentSize().height, top);

        // The cells on screen are the rows that meet the bounds, each showing its row's text.
        const Rect bounds = table->bounds();
        std::vector<long> expected;
        double y = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The comparisons are strict: a row ending exactly at the visible top, or starting
            // exactly at its bottom, does not count as on screen.
            if (y < bounds.origin.y + bounds.size.height && y + rows[i].height > bounds.origin.y)
                expected.push_back(static_cast<long>(i));
            y += rows[i].height;
        }
        std::vector<long> visible;
        for (const IndexPath& p : table->indexPathsForVisibleRows()) {
            visible.push_back(p.row);
            auto cell = table->cellForRowAtIndexPath(p);
            ASSERT_TRUE(cell) << "row " << p.row;
            EXPECT_EQ(cell->textLabel()->text(), rows[static_cast<std::size_t>(p.row)].text)
                << "row " << p.row;
        }
        // Sorted because only the set of visible rows is compared, not the order
        // indexPathsForVisibleRows gives.
        std::sort(visible.begin(), visible.end());
        ASSERT_EQ(visible, expected);
    }
}

}  // namespace
}  // namespace ui
