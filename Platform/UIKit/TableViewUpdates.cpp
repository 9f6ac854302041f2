// TableView's batched updates: rows inserted, deleted and reloaded between beginUpdates and endUpdates are
// applied together, keeping the cells of the rows that stay.

#include "UIKit/TableView.h"

#include <iterator>
#include <map>
#include <set>

#include "Foundation/Check.h"
#include "Foundation/Log.h"
#include "Foundation/Thread.h"

namespace ui {

namespace {

// The position of `oldRow` after the rows in `deleted` left and those in `inserted` came in.
long mappedRow(long oldRow, const std::set<long>& deleted, const std::set<long>& inserted) {
    // Counts deleted rows below oldRow, then steps past inserted rows, which are in the new
    // numbering, in ascending order. With deleted {1,3} and inserted {0,2}, row 2 becomes survivor
    // 1, then 2 after insert 0, and 3 after insert 2.
    long survivorIndex =
        oldRow - static_cast<long>(std::distance(deleted.begin(), deleted.lower_bound(oldRow)));
    long row = survivorIndex;
    for (long insertedRow : inserted) {
        if (insertedRow <= row)
            ++row;
        else
            break;
    }
    return row;
}

template <class T>
const std::set<T>& setFor(const std::map<long, std::set<T>>& sets, long section) {
    // Lets callers take a reference even for sections without changes.
    static const std::set<T> empty;
    auto it = sets.find(section);
    return it == sets.end() ? empty : it->second;
}

}  // namespace

void TableView::beginUpdates() {
    ++updateDepth_;
}

void TableView::endUpdates() {
    // An extra endUpdates is ignored, and only the outermost call applies the batch.
    if (updateDepth_ == 0) return;
    if (--updateDepth_ > 0) return;
    // The batch is moved out and the member emptied, so calls made while applying start a fresh
    // batch.
    PendingUpdate update = std::move(pendingUpdate_);
    pendingUpdate_ = PendingUpdate{};
    applyUpdate(update);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, long /*rowAnimation*/) {
    beginUpdates();
    // Inserted paths are not validated, because they refer to the layout after the update; deleted
    // and reloaded paths must exist now.
    for (const IndexPath& path : indexPaths) pendingUpdate_.inserted[path.section].insert(path.row);
    endUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, long /*rowAnimation*/) {
    beginUpdates();
    for (const IndexPath& path : indexPaths)
        if (isValid(path)) pendingUpdate_.deleted[path.section].insert(path.row);
    endUpdates();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, long /*rowAnimation*/) {
    beginUpdates();
    for (const IndexPath& path : indexPaths)
        if (isValid(path)) pendingUpdate_.reloaded[path.section].insert(path.row);
    endUpdates();
}

void TableView::applyUpdate(const PendingUpdate& update) {
    NS_ASSERT_MAIN_THREAD();
    auto self = sharedAs<TableView>();
    std::vector<long> counts = askRowCounts();
    bool consistent = counts.size() == sections_.size();
    for (std::size_t s = 0; consistent && s < counts.size(); ++s) {
        const long section = static_cast<long>(s);
        // Reloaded rows leave the count alone. For example, 10 rows with 2 deleted and 1 inserted
        // must answer 9.
        long expected = sections_[s].rows - static_cast<long>(setFor(update.deleted, section).size()) +
                        static_cast<long>(setFor(update.inserted, section).size());
        NS_DCHECK(counts[s] == expected, "NSInternalInconsistencyException: invalid update of section " +
                                             std::to_string(section) + ": the data source answers " +
                                             std::to_string(counts[s]) + " rows, the update leaves " +
                                             std::to_string(expected));
        consistent = counts[s] == expected;
    }
    // Any mismatch, including a changed section count, gives up on the batch and reloads
    // everything.
    if (!consistent) {
        ns::log("UITableView: the data source's counts do not match the update; reloading");
        reloadData();
        return;
    }

    // Reloaded rows count as gone, so their cells are recycled and new ones are made for the same
    // row.
    auto isGone = [&](const IndexPath& path) {
        return setFor(update.deleted, path.section).count(path.row) ||
               setFor(update.reloaded, path.section).count(path.row);
    };
    auto mapped = [&](const IndexPath& path) {
        return IndexPath{path.section, mappedRow(path.row, setFor(update.deleted, path.section),
                                                 setFor(update.inserted, path.section))};
    };

    if (deleteConfirmationRow_) {
        if (setFor(update.deleted, deleteConfirmationRow_->section).count(deleteConfirmationRow_->row))
            hideDeleteConfirmation(false);
        else
            deleteConfirmationRow_ = mapped(*deleteConfirmationRow_);
    }
    // The prepared cell's row may have moved or vanished.
    dropPreparedCell();
    std::map<IndexPath, TableViewCellPtr> moved;
    auto visible = std::move(visibleCells_);
    visibleCells_.clear();
    // Cells of surviving rows are kept and re-keyed under their new paths.
    for (auto& [path, cell] : visible) {
        if (isGone(path))
            recycle(path, cell, true);
        else
            moved[mapped(path)] = cell;
    }
    // A reloaded selected row keeps its selection at its mapped path.
    if (selectedRow_) {
        if (setFor(update.deleted, selectedRow_->section).count(selectedRow_->row))
            selectedRow_.reset();
        else
            selectedRow_ = mapped(*selectedRow_);
    }
    if (touchedRow_) rowTouchCancelled();

    // The counts fetched above are reused rather than asked again.
    askHeights(std::move(counts));
    visibleCells_ = std::move(moved);
    // The layout pass fills in cells for inserted and reloaded rows.
    needsCellLayout_ = true;
    layoutTableView();
    for (auto& [path, cell] : visibleCells_) cell->layoutIfNeeded();
}

}  // namespace ui
