/*
 * Lays out a scrolling list of sections, each a header, rows and a footer, from heights asked of
 * the delegate and data source, and keeps cell views only for rows that meet the bounds.
 * reloadData drops all cells and section views, asks for the counts and heights and stores them in
 * sections_, then layoutTableView works out the visible rows. Cells that left the bounds are
 * recycled into per-identifier pools, new rows get prepared, reused or new cells, and section
 * views are placed. Offset and size changes only set needsCellLayout_; queries such as
 * cellForRowAtIndexPath lay out on demand first. A touch gets a delayed highlight and a
 * delegate-checked selection, and a leftward pan on a deletable cell shows a delete button whose
 * tap asks the data source to commit.
 */
#include "UIKit/TableView.h"

#include <algorithm>
#include <cmath>

#include "Foundation/BindWeak.h"
#include "Foundation/Clock.h"
#include "Foundation/Error.h"
#include "Foundation/Locale.h"
#include "Foundation/Log.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "UIKit/Button.h"
#include "UIKit/Device.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Label.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/Touch.h"

namespace ui {

namespace {

// A height from outside: negative or not a number counts as 0.
double sane(double height) {
    return std::isfinite(height) && height > 0 ? height : 0;
}

// The phone's separator grey.
Color defaultSeparatorColor() {
    return Color::colorWithRed(200 / 255.0, 199 / 255.0, 204 / 255.0, 1);
}

// From system 7 the line starts 15 points in.
EdgeInsets defaultSeparatorInset() {
    return systemVersionAtLeast("7.0") ? EdgeInsets{0, 15, 0, 0} : EdgeInsets{};
}

// A mostly leftward move of 10 points on a deletable row. On the cell, so it is asked before the table's own
// pan and outside the table's begin rule.
class DeleteSwipeGestureRecognizer : public PanGestureRecognizer {
public:
    std::string className() const override { return "UISwipeToDeleteGestureRecognizer"; }

protected:
    // Begins only when the leftward travel passes kSlop and is larger than the vertical travel.
    // (-12, 5) begins, while (-12, 15) and (8, 0) do not.
    bool shouldBeginWithTranslation(Point translation) const override {
        return translation.x < -kSlop && std::fabs(translation.x) > std::fabs(translation.y);
    }

private:
    static constexpr double kSlop = 10;
};

}  // namespace

// --- Delegate defaults

double TableViewDelegate::tableViewHeightForHeaderInSection(TableView& tableView, long section) {
    // Asking for the header view also builds and caches it, so layout later finds it in
    // headerViews_. Sections with neither a view nor a non-empty title get 0 and take no space.
    ViewPtr view = tableView.headerView(section, false);
    auto dataSource = tableView.dataSource();
    auto title = dataSource ? dataSource->tableViewTitleForHeaderInSection(tableView, section) : std::nullopt;
    return view || (title && !title->empty()) ? tableView.sectionHeaderHeight() : 0;
}

double TableViewDelegate::tableViewHeightForFooterInSection(TableView& tableView, long section) {
    ViewPtr view = tableView.headerView(section, true);
    auto dataSource = tableView.dataSource();
    auto title = dataSource ? dataSource->tableViewTitleForFooterInSection(tableView, section) : std::nullopt;
    return view || (title && !title->empty()) ? tableView.sectionFooterHeight() : 0;
}

// --- Making

TableView::TableView(const Rect& frame, long style)
    : ScrollView(frame),
      style_(style),
      separatorColor_(defaultSeparatorColor()),
      separatorInset_(defaultSeparatorInset()) {
    // The table bounces vertically even when its content is shorter than the bounds.
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == UITableViewStyleGrouped
                           ? Color::colorWithRed(239 / 255.0, 239 / 255.0, 244 / 255.0, 1)
                           : Color::whiteColor());
}

TableView::~TableView() = default;

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    // The same object also serves as the scroll view's delegate. Locking first converts the
    // pointer, so a delegate that has already expired leaves the scroll view with an empty one.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

// --- Look

void TableView::setSeparatorStyle(long style) {
    separatorStyle_ = style;
    // Applies at once to the cells on screen; cells placed later get the setting through
    // applyTableState.
    for (auto& [path, cell] : visibleCells_) configureSeparator(*cell);
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    for (auto& [path, cell] : visibleCells_) configureSeparator(*cell);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    for (auto& [path, cell] : visibleCells_) configureSeparator(*cell);
}

void TableView::configureSeparator(TableViewCell& cell) const {
    cell.setSeparator(separatorStyle_, separatorColor_, separatorInset_);
}

void TableView::setTableHeaderView(ViewPtr view) {
    if (view == tableHeaderView_) return;
    // The old view is removed only while it is still a subview of this table, so a view the caller
    // has already moved elsewhere stays where it is.
    if (tableHeaderView_ && tableHeaderView_->superview().get() == this)
        tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // A change in header height shifts every section, so section tops and content size are
    // recomputed now and the cells at the next layout.
    needsCellLayout_ = true;
    updateSectionTops();
    updateContentSize();
    setNeedsLayout();
}

void TableView::setTableFooterView(ViewPtr view) {
    if (view == tableFooterView_) return;
    if (tableFooterView_ && tableFooterView_->superview().get() == this)
        tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    needsCellLayout_ = true;
    // The footer lies below all sections, so the section tops stay the same and only the content
    // size changes.
    updateContentSize();
    setNeedsLayout();
}

void TableView::setBackgroundView(ViewPtr view) {
    if (view == backgroundView_) return;
    if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 keeps the background behind everything; layoutTableView then inserts cells at index
    // 1 while it is present.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    // Leaving editing closes any open delete button before the cells drop their editing state.
    if (!editing) hideDeleteConfirmation(animated);
    for (auto& [path, cell] : visibleCells_) cell->setEditing(editing, animated);
}

// --- Heights

std::vector<long> TableView::askRowCounts() {
    std::vector<long> counts;
    auto dataSource = this->dataSource();
    if (!dataSource) return counts;
    // Negative counts from the data source become 0, and no data source gives no sections at all.
    long sections = std::max(0L, dataSource->numberOfSectionsInTableView(*this));
    counts.reserve(static_cast<std::size_t>(sections));
    for (long section = 0; section < sections; ++section)
        counts.push_back(std::max(0L, dataSource->tableViewNumberOfRowsInSection(*this, section)));
    return counts;
}

double TableView::askHeaderHeight(long section) {
    if (auto delegate = this->delegate())
        return sane(delegate->tableViewHeightForHeaderInSection(*this, section));
    // Without a delegate, a default TableViewDelegate applies the standard rule: a height only
    // when there is a view or a title.
    TableViewDelegate defaults;
    return sane(defaults.tableViewHeightForHeaderInSection(*this, section));
}

double TableView::askFooterHeight(long section) {
    if (auto delegate = this->delegate())
        return sane(delegate->tableViewHeightForFooterInSection(*this, section));
    TableViewDelegate defaults;
    return sane(defaults.tableViewHeightForFooterInSection(*this, section));
}

void TableView::askHeights(std::vector<long> rowCounts) {
    auto delegate = this->delegate();
    // Per-row heights come only from a delegate that also implements TableViewRowHeightDelegate;
    // otherwise every row gets rowHeight_, and either value passes through sane.
    auto* heights = dynamic_cast<TableViewRowHeightDelegate*>(delegate.get());
    std::vector<Section> sections(rowCounts.size());
    for (std::size_t s = 0; s < rowCounts.size(); ++s) {
        Section& section = sections[s];
        const long index = static_cast<long>(s);
        section.rows = rowCounts[s];
        section.headerHeight = askHeaderHeight(index);
        section.rowHeights.reserve(static_cast<std::size_t>(section.rows));
        section.rowTops.reserve(static_cast<std::size_t>(section.rows));
        // Rows are placed relative to the section's row area. Heights 44, 0 and 60 give rowTops 0,
        // 44, 44 and a rowsHeight of 104. rowTops never decreases, which the binary searches in
        // rowAtY and indexPathsForRowsInRect rely on.
        double y = 0;
        for (long row = 0; row < section.rows; ++row) {
            double height =
                heights ? sane(heights->tableViewHeightForRowAtIndexPath(*this, IndexPath{index, row}))
                        : sane(rowHeight_);
            section.rowTops.push_back(y);
            section.rowHeights.push_back(height);
            y += height;
        }
        section.rowsHeight = y;
        section.footerHeight = askFooterHeight(index);
    }
    sections_ = std::move(sections);
    // Each top depends on the table header and on all earlier sections, so the tops are recomputed
    // only after the whole vector is in place.
    updateSectionTops();
}

double TableView::tableHeaderHeight() const {
    return tableHeaderView_ ? std::max(0.0, tableHeaderView_->frame().size.height) : 0;
}

void TableView::updateSectionTops() {
    // Each section starts where the previous one ends, below the table header. A header of 100
    // with sections 200 and 150 tall gives tops of 100 and 300.
    double top = tableHeaderHeight();
    for (Section& section : sections_) {
        section.top = top;
        top += section.height();
    }
}

void TableView::updateContentSize() {
    double height = tableHeaderHeight();
    for (const Section& section : sections_) height += section.height();
    if (tableFooterView_) height += std::max(0.0, tableFooterView_->frame().size.height);
    // The content width follows the bounds, so the table never scrolls sideways.
    setContentSize(Size{bounds().size.width, height});
}

long TableView::numberOfRowsInSection(long section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return sections_[static_cast<std::size_t>(section)].rows;
}

bool TableView::isValid(const IndexPath& indexPath) const {
    return indexPath.section >= 0 && indexPath.section < numberOfSections() && indexPath.row >= 0 &&
           indexPath.row < sections_[static_cast<std::size_t>(indexPath.section)].rows;
}

// --- Reloading

void TableView::reloadData() {
    NS_ASSERT_MAIN_THREAD();
    // The strong reference keeps the table alive while delegate and data source callbacks run
    // during the reload.
    auto self = sharedAs<TableView>();
    highlightItem_.reset();
    touchedRow_.reset();
    hideDeleteConfirmation(false);
    dropPreparedCell();
    // The map is moved out and cleared before recycling, so the delegate callbacks see no visible
    // cells, and every old cell goes into a pool for the new layout to reuse.
    auto visible = std::move(visibleCells_);
    visibleCells_.clear();
    for (auto& [path, cell] : visible) recycle(path, cell, true);
    dropSectionViews();
    // The selection is dropped because its path may not exist in the new data.
    selectedRow_.reset();
    askHeights(askRowCounts());
    loaded_ = true;
    needsCellLayout_ = true;
    // Lays out straight away rather than at the next pass, so cellForRowAtIndexPath called right
    // after reloadData finds the cells.
    layoutTableView();
    // The new cells lay themselves out before the caller looks at them.
    for (auto& [path, cell] : visibleCells_) cell->layoutIfNeeded();
}

void TableView::reloadSections(const std::vector<long>& /*sections*/, long /*rowAnimation*/) {
    // Reloads everything, so the section list and animation arguments have no effect.
    reloadData();
}

// --- Cells

TableViewCellPtr TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reusePool_.find(identifier);
    // Returns null when nothing is pooled for that identifier, leaving the data source to make a
    // new cell.
    if (it == reusePool_.end() || it->second.empty()) return nullptr;
    TableViewCellPtr cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(const IndexPath& indexPath, const TableViewCellPtr& cell, bool notify) {
    if (cell->superview().get() == this) cell->removeFromSuperview();
    if (notify)
        if (auto delegate = this->delegate())
            delegate->tableViewDidEndDisplayingCellForRowAtIndexPath(*this, cell, indexPath);
    // Cells without a reuse identifier are not kept in any pool.
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

TableViewCellPtr TableView::makeCell(const IndexPath& indexPath) {
    TableViewCellPtr cell;
    if (auto dataSource = this->dataSource())
        cell = dataSource->tableViewCellForRowAtIndexPath(*this, indexPath);
    if (!cell) {
        // The phone throws here; an empty row keeps the list usable.
        ns::log("UITableView: the data source gave no cell for row " + indexPath.description());
        cell = TableViewCell::create(UITableViewCellStyleDefault, {});
    }
    cell->ensureSubviews();
    applyTableState(cell, indexPath);
    return cell;
}

void TableView::applyTableState(const TableViewCellPtr& cell, const IndexPath& indexPath) {
    configureSeparator(*cell);
    // The cell is touched only when its state differs, so a reused cell from the pool loses a
    // stale selection.
    if (cell->isSelected() != (selectedRow_ == indexPath))
        cell->setSelected(selectedRow_ == indexPath, false);
    if (cell->isEditing() != editing_) cell->setEditing(editing_, false);
    configureDeleteSwipe(cell, indexPath);
}

bool TableView::canSwipeToDelete(const IndexPath& indexPath) {
    auto dataSource = this->dataSource();
    // Swipe-to-delete needs a data source of the editing kind that allows this row. The delegate's
    // editing style must then be delete, which is also the result when there is no delegate.
    if (!dynamic_cast<TableViewEditingDataSource*>(dataSource.get())) return false;
    if (!dataSource->tableViewCanEditRowAtIndexPath(*this, indexPath)) return false;
    auto delegate = this->delegate();
    long style = delegate ? delegate->tableViewEditingStyleForRowAtIndexPath(*this, indexPath)
                          : UITableViewCellEditingStyleDelete;
    return style == UITableViewCellEditingStyleDelete;
}

void TableView::configureDeleteSwipe(const TableViewCellPtr& cell, const IndexPath& indexPath) {
    const bool deletable = canSwipeToDelete(indexPath);
    if (!deletable) {
        // A reused cell may carry a recognizer from a deletable row. It is disabled rather than
        // removed, so it can be enabled again when the cell returns to a deletable row.
        if (cell->deleteSwipeRecognizer()) cell->deleteSwipeRecognizer()->setEnabled(false);
        return;
    }
    if (!cell->deleteSwipeRecognizer()) {
        auto swipe = std::make_shared<DeleteSwipeGestureRecognizer>();
        std::weak_ptr<TableViewCell> weakCell = cell;
        // The action runs only when the pan begins, and it looks up the table and the row from the
        // cell at that moment, because a reused cell may now stand for another row.
        swipe->addTarget(weakCell, "swipeToDelete:", [weakCell](GestureRecognizer& recognizer) {
            if (recognizer.state() != UIGestureRecognizerStateBegan) return;
            auto row = weakCell.lock();
            auto table = row ? std::dynamic_pointer_cast<TableView>(row->superview()) : nullptr;
            if (!table) return;
            if (auto path = table->indexPathForCell(*row))
                table->showDeleteConfirmationForRowAtIndexPath(*path);
        });
        cell->setDeleteSwipeRecognizer(swipe);
        cell->addGestureRecognizer(swipe);
    }
    cell->deleteSwipeRecognizer()->setEnabled(true);
}

void TableView::updateVisibleCellsIfNeeded() {
    // Skipped while a layout is already running, and before the first load, which layoutSubviews
    // performs.
    if (needsCellLayout_ && !inCellLayout_ && loaded_) layoutTableView();
}

TableViewCellPtr TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    updateVisibleCellsIfNeeded();
    auto it = visibleCells_.find(indexPath);
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::vector<TableViewCellPtr> TableView::visibleCells() {
    updateVisibleCellsIfNeeded();
    std::vector<TableViewCellPtr> cells;
    cells.reserve(visibleCells_.size());
    for (auto& [path, cell] : visibleCells_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    updateVisibleCellsIfNeeded();
    std::vector<IndexPath> paths;
    paths.reserve(visibleCells_.size());
    for (auto& [path, cell] : visibleCells_) paths.push_back(path);
    return paths;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    // A linear search over the visible cells; a cell that is off screen or in a pool has no path.
    for (const auto& [path, visible] : visibleCells_)
        if (visible.get() == &cell) return path;
    return std::nullopt;
}

ViewPtr TableView::headerViewForSection(long section) const {
    auto it = headerViews_.find(section);
    return it == headerViews_.end() ? nullptr : it->second;
}

ViewPtr TableView::headerView(long section, bool footer) {
    auto& cache = footer ? footerViews_ : headerViews_;
    // Entries are cached even when null, so the delegate and data source are asked once per
    // section until dropSectionViews clears the cache.
    if (auto it = cache.find(section); it != cache.end()) return it->second;
    ViewPtr view;
    if (auto delegate = this->delegate())
        view = footer ? delegate->tableViewViewForFooterInSection(*this, section)
                      : delegate->tableViewViewForHeaderInSection(*this, section);
    if (!view) {
        // A title alone gets the system's plain header: the text on a light band.
        auto dataSource = this->dataSource();
        std::optional<std::string> title;
        if (dataSource)
            title = footer ? dataSource->tableViewTitleForFooterInSection(*this, section)
                           : dataSource->tableViewTitleForHeaderInSection(*this, section);
        if (title && !title->empty()) {
            // Sized to the section height and current width; the label keeps 15 points on each
            // side and stretches with the view.
            view = View::create(
                Rect(0, 0, bounds().size.width, footer ? sectionFooterHeight_ : sectionHeaderHeight_));
            view->setBackgroundColor(Color::colorWithWhite(0.97, 1));
            auto label = std::make_shared<Label>(
                Rect(15, 0, std::max(0.0, bounds().size.width - 30), view->bounds().size.height));
            label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
            label->setFont(Font::boldSystemFontOfSize(14));
            label->setBackgroundColor(Color::clearColor());
            label->setText(*title);
            view->addSubview(label);
        }
    }
    cache[section] = view;
    return view;
}

void TableView::dropSectionViews() {
    // Both caches are emptied, so the next layout asks for headers and footers again from the new
    // data.
    for (auto* cache : {&headerViews_, &footerViews_}) {
        for (auto& [section, view] : *cache)
            if (view && view->superview().get() == this) view->removeFromSuperview();
        cache->clear();
    }
}

// --- Geometry

Rect TableView::rectForSection(long section) const {
    if (section < 0 || section >= numberOfSections()) return RectZero;
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return Rect(0, s.top, bounds().size.width, s.height());
}

Rect TableView::rectForHeaderInSection(long section) const {
    if (section < 0 || section >= numberOfSections()) return RectZero;
    const Section& s = sections_[static_cast<std::size_t>(section)];
    return Rect(0, s.top, bounds().size.width, s.headerHeight);
}

Rect TableView::rectForFooterInSection(long section) const {
    if (section < 0 || section >= numberOfSections()) return RectZero;
    const Section& s = sections_[static_cast<std::size_t>(section)];
    // The footer follows the header and the rows: a top of 100, a header of 28 and rows of 132 put
    // it at 260.
    return Rect(0, s.top + s.headerHeight + s.rowsHeight, bounds().size.width, s.footerHeight);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    if (!isValid(indexPath)) return RectZero;
    const Section& s = sections_[static_cast<std::size_t>(indexPath.section)];
    const auto row = static_cast<std::size_t>(indexPath.row);
    return Rect(0, s.top + s.headerHeight + s.rowTops[row], bounds().size.width, s.rowHeights[row]);
}

std::optional<IndexPath> TableView::rowAtY(double y) const {
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        double rowsTop = section.top + section.headerHeight;
        // The range is half open, so a y exactly on the bottom of the last row belongs to the
        // footer.
        if (y < rowsTop || y >= rowsTop + section.rowsHeight) continue;
        double local = y - rowsTop;
        // upper_bound finds the last row whose top is at or above local, which among rows sharing
        // a top is the one after any rows of no height. With tops 0, 44, 44 (heights 44, 0, 60), a
        // local of 50 picks row 2.
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), local);
        if (it == section.rowTops.begin()) continue;
        long row = static_cast<long>(std::distance(section.rowTops.begin(), it)) - 1;
        // Rows of no height take no points.
        while (row >= 0 && section.rowHeights[static_cast<std::size_t>(row)] <= 0) --row;
        if (row < 0) continue;
        return IndexPath{static_cast<long>(s), row};
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const Point& point) const {
    // Points outside the width hit no row, even at a row's height.
    if (point.x < 0 || point.x >= bounds().size.width) return std::nullopt;
    return rowAtY(point.y);
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) const {
    std::vector<IndexPath> paths;
    const double top = rect.minY(), bottom = rect.maxY();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        const double rowsTop = section.top + section.headerHeight;
        if (rowsTop >= bottom || rowsTop + section.rowsHeight <= top) continue;
        // The first row whose bottom lies below the top edge.
        auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), top - rowsTop);
        // Starts at the row before the first top past the edge, clamped to 0. Tops 0, 44, 88 with
        // an offset of 50 start at row 1.
        long row = std::max(0L, static_cast<long>(std::distance(section.rowTops.begin(), first)) - 1);
        for (; row < section.rows; ++row) {
            const auto r = static_cast<std::size_t>(row);
            const double rowTop = rowsTop + section.rowTops[r];
            if (rowTop >= bottom) break;
            // Rows that only touch the edge, and rows of no height, are left out, so a zero-height
            // row never gets a cell.
            if (rowTop + section.rowHeights[r] > top && section.rowHeights[r] > 0)
                paths.push_back(IndexPath{static_cast<long>(s), row});
        }
    }
    return paths;
}

// --- Layout

void TableView::setFrame(const Rect& frame) {
    Size old = bounds().size;
    ScrollView::setFrame(frame);
    // Only a size change needs new cells; moving the frame alone does not.
    if (bounds().size != old) needsCellLayout_ = true;
}

void TableView::setBounds(const Rect& newBounds) {
    Size old = bounds().size;
    ScrollView::setBounds(newBounds);
    if (bounds().size != old) needsCellLayout_ = true;
}

void TableView::contentOffsetDidChange() {
    needsCellLayout_ = true;
    // Scrolling changes which rows show, but the work waits for the next layout pass, where
    // layoutSubviews performs it.
    setNeedsLayout();
}

void TableView::willBeginDragging() {
    hideDeleteConfirmation(true);
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!loaded_) {
        // The first layout loads the table, as on the phone.
        reloadData();
        return;
    }
    // Forced here so every layout pass updates the cells, even one that only the scroll view
    // requested.
    needsCellLayout_ = true;
    updateVisibleCellsIfNeeded();
}

void TableView::layoutTableView() {
    // Guards against reentry: delegate and data source calls made while placing cells can reach
    // queries that would start another layout.
    if (inCellLayout_) return;
    auto self = sharedAs<TableView>();
    inCellLayout_ = true;
    needsCellLayout_ = false;
    updateSectionTops();
    updateContentSize();

    const Rect b = bounds();
    const double width = b.size.width;
    if (backgroundView_) backgroundView_->setFrame(b);
    if (tableHeaderView_) tableHeaderView_->setFrame(Rect(0, 0, width, tableHeaderHeight()));

    const double visibleTop = b.origin.y, visibleBottom = b.origin.y + b.size.height;
    // scrollingUp_ keeps its last value when the top has not moved.
    if (visibleTop != lastLayoutTop_) scrollingUp_ = visibleTop < lastLayoutTop_;
    lastLayoutTop_ = visibleTop;
    std::vector<IndexPath> needed = b.size.height > 0
                                        ? indexPathsForRowsInRect(Rect(0, visibleTop, width, b.size.height))
                                        : std::vector<IndexPath>{};
    // The set serves the lookups, while the vector keeps the top-to-bottom order used when making
    // cells.
    std::set<IndexPath> wanted(needed.begin(), needed.end());

    // Cells that left the bounds go back to their pools first, so the data source can have them again at
    // once.
    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        auto [path, cell] = *it;
        it = visibleCells_.erase(it);
        recycle(path, cell, true);
    }
    for (const IndexPath& path : needed) {
        Rect rowRect = rectForRowAtIndexPath(path);
        auto it = visibleCells_.find(path);
        if (it != visibleCells_.end()) {
            // Cells already on screen are moved only when their frame differs.
            if (it->second->frame() != rowRect) it->second->setFrame(rowRect);
            continue;
        }
        // A cell prepared ahead of time for this path is used first; otherwise the data source is
        // asked for one.
        TableViewCellPtr cell = takePreparedCell(path);
        if (!cell) cell = makeCell(path);
        cell->setFrame(rowRect);
        visibleCells_[path] = cell;
        if (cell->superview().get() != this)
            insertSubview(cell, backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0);
        if (auto delegate = this->delegate())
            delegate->tableViewWillDisplayCellForRowAtIndexPath(*this, cell, path);
    }

    // Section views are placed after the cells so that bringSubviewToFront lifts them above the
    // rows.
    layoutSectionViews(visibleTop, visibleBottom);
    if (tableFooterView_) {
        double top = tableHeaderHeight();
        for (const Section& section : sections_) top += section.height();
        tableFooterView_->setFrame(Rect(0, top, width, tableFooterView_->frame().size.height));
    }
    inCellLayout_ = false;
    // Runs after the guard is cleared, so anything it starts may lay out again.
    schedulePreparingNextRow();
}

void TableView::layoutSectionViews(double visibleTop, double visibleBottom) {
    const double width = bounds().size.width;
    // A plain table keeps a section's header at the top of the area the insets leave, while its rows pass
    // under.
    const double pinTop = visibleTop + contentInset().top;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        const long index = static_cast<long>(s);
        for (bool footer : {false, true}) {
            double height = footer ? section.footerHeight : section.headerHeight;
            auto& cache = footer ? footerViews_ : headerViews_;
            auto it = cache.find(index);
            ViewPtr view = it == cache.end() ? nullptr : it->second;
            if (!view) continue;
            double y = footer ? section.top + section.headerHeight + section.rowsHeight : section.top;
            // With a section top of 0, height 300, header 28 and pinTop 100, y = min(100, 272) =
            // 100. With pinTop 290 it becomes 272, and the header rides up with the end of its
            // section.
            if (!footer && style_ == UITableViewStylePlain && section.top < pinTop)
                y = std::min(pinTop, section.top + section.height() - height);
            // Views of no height or off screen are taken out of the table rather than hidden.
            bool visible = height > 0 && y < visibleBottom && y + height > visibleTop;
            if (!visible) {
                if (view->superview().get() == this) view->removeFromSuperview();
                continue;
            }
            view->setFrame(Rect(0, y, width, height));
            if (view->superview().get() != this)
                addSubview(view);
            else
                bringSubviewToFront(view);
        }
    }
}

// --- Selection

void TableView::setSelectedRow(const std::optional<IndexPath>& indexPath, bool animated) {
    // The old cell is deselected only when the selection moves to a different path.
    if (selectedRow_ && selectedRow_ != indexPath)
        if (auto it = visibleCells_.find(*selectedRow_); it != visibleCells_.end())
            it->second->setSelected(false, animated);
    selectedRow_ = indexPath;
    if (selectedRow_)
        if (auto it = visibleCells_.find(*selectedRow_); it != visibleCells_.end())
            it->second->setSelected(true, animated);
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                     long scrollPosition) {
    NS_ASSERT_MAIN_THREAD();
    // An invalid path does nothing, while nullopt clears the selection.
    if (indexPath && !isValid(*indexPath)) return;
    setSelectedRow(indexPath, animated);
    if (indexPath && scrollPosition != UITableViewScrollPositionNone)
        scrollToRowAtIndexPath(*indexPath, scrollPosition, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    // The visible cell is deselected even when its path is not the selected one.
    if (selectedRow_ == indexPath) selectedRow_.reset();
    if (auto it = visibleCells_.find(indexPath); it != visibleCells_.end())
        it->second->setSelected(false, animated);
}

Point TableView::offsetShowingRow(const Rect& rowRect, long scrollPosition) const {
    const Rect b = bounds();
    const EdgeInsets inset = contentInset();
    // Middle example: row midY 500, bounds 568 high, insets 64 top and 0 bottom give a visible
    // height of 504 and an offset of 500-64-252 = 184. The default case scrolls only when the row
    // is partly hidden, and only as far as needed. The result is clamped to the scrollable range.
    const double visibleHeight = b.size.height - inset.top - inset.bottom;
    Point offset = contentOffset();
    switch (scrollPosition) {
        case UITableViewScrollPositionTop:
            offset.y = rowRect.minY() - inset.top;
            break;
        case UITableViewScrollPositionMiddle:
            offset.y = rowRect.midY() - inset.top - visibleHeight / 2;
            break;
        case UITableViewScrollPositionBottom:
            offset.y = rowRect.maxY() - b.size.height + inset.bottom;
            break;
        default:
            if (rowRect.minY() < offset.y + inset.top)
                offset.y = rowRect.minY() - inset.top;
            else if (rowRect.maxY() > offset.y + b.size.height - inset.bottom)
                offset.y = rowRect.maxY() - b.size.height + inset.bottom;
            break;
    }
    return clampedContentOffset(offset);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, long scrollPosition, bool animated) {
    NS_ASSERT_MAIN_THREAD();
    if (!isValid(indexPath)) return;
    setContentOffset(offsetShowingRow(rectForRowAtIndexPath(indexPath), scrollPosition), animated);
    // When animated, the cells follow as the offset changes; otherwise they are updated right
    // away.
    if (!animated) updateVisibleCellsIfNeeded();
}

void TableView::scrollToNearestSelectedRowAtScrollPosition(long scrollPosition, bool animated) {
    if (selectedRow_) scrollToRowAtIndexPath(*selectedRow_, scrollPosition, animated);
}

// --- Touches

void TableView::rowTouchBegan(const Point& pointInTable) {
    NS_ASSERT_MAIN_THREAD();
    if (deleteConfirmationRow_) {
        // The first touch after a swipe only closes the delete button.
        hideDeleteConfirmation(true);
        return;
    }
    // When selection is not allowed, a touch does nothing at all, with no highlight either.
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return;
    // Clears any touch still pending from an earlier gesture.
    rowTouchCancelled();
    auto row = indexPathForRowAtPoint(pointInTable);
    if (!row) return;
    touchedRow_ = row;
    touchHighlighted_ = false;
    std::weak_ptr<TableView> weak = sharedAs<TableView>();
    // The highlight waits kHighlightDelay, so a touch cancelled within the delay never shows one.
    // Common modes let it fire while the run loop is tracking.
    highlightItem_ = ns::ScheduledWork(ns::RunLoop::main().schedule(
        ns::currentClock().now() + kHighlightDelay,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->highlightItem_.reset();
            if (!self->touchedRow_) return;
            if (auto cell = self->cellForRowAtIndexPath(*self->touchedRow_)) {
                self->touchHighlighted_ = true;
                cell->setHighlighted(true, false);
            }
        },
        ns::RunLoop::CommonModes, "table row highlight"));
}

void TableView::rowTouchEnded(const Point& pointInTable) {
    NS_ASSERT_MAIN_THREAD();
    highlightItem_.reset();
    if (!touchedRow_) return;
    IndexPath row = *touchedRow_;
    touchedRow_.reset();
    auto cell = cellForRowAtIndexPath(row);
    // A lift away from the touched row removes the highlight and selects nothing.
    if (indexPathForRowAtPoint(pointInTable) != row) {
        if (cell && touchHighlighted_) cell->setHighlighted(false, false);
        touchHighlighted_ = false;
        return;
    }
    // Holds the table alive through the delegate calls in selectRowFromTouch.
    auto self = sharedAs<TableView>();
    if (cell) {
        // A tap shorter than the delay still shows the highlight, for the moment of the lift.
        if (!touchHighlighted_) cell->setHighlighted(true, false);
        cell->setHighlighted(false, false);
    }
    touchHighlighted_ = false;
    selectRowFromTouch(row);
}

void TableView::rowTouchCancelled() {
    highlightItem_.reset();
    if (touchedRow_ && touchHighlighted_)
        if (auto cell = cellForRowAtIndexPath(*touchedRow_)) cell->setHighlighted(false, false);
    touchedRow_.reset();
    touchHighlighted_ = false;
}

void TableView::selectRowFromTouch(const IndexPath& indexPath) {
    auto delegate = this->delegate();
    // The delegate may redirect the selection or veto it; nullopt or an invalid path stops here.
    std::optional<IndexPath> target =
        delegate ? delegate->tableViewWillSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target || !isValid(*target)) return;
    std::optional<IndexPath> previous = selectedRow_;
    // Tapping the selected row keeps it selected and sends no deselect.
    if (previous == target) previous.reset();
    if (previous && delegate) {
        auto answer = delegate->tableViewWillDeselectRowAtIndexPath(*this, *previous);
        // A delegate answering nullopt leaves the old cell as it is and gets no did-deselect.
        if (!answer) previous.reset();
    }
    if (previous)
        if (auto it = visibleCells_.find(*previous); it != visibleCells_.end())
            it->second->setSelected(false, false);
    selectedRow_ = target;
    if (auto it = visibleCells_.find(*target); it != visibleCells_.end())
        it->second->setSelected(true, false);
    // The did-callbacks come after the state and cells are updated, the deselect before the
    // select.
    if (previous && delegate) delegate->tableViewDidDeselectRowAtIndexPath(*this, *previous);
    if (delegate) delegate->tableViewDidSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesBegan(const TouchSet& touches, Event* /*event*/) {
    if (touches.empty()) return;
    rowTouchBegan((*touches.begin())->locationInView(this));
}

// Moves are ignored; only the position of the lift decides.
void TableView::touchesMoved(const TouchSet& /*touches*/, Event* /*event*/) {}

void TableView::touchesEnded(const TouchSet& touches, Event* /*event*/) {
    if (touches.empty()) return;
    rowTouchEnded((*touches.begin())->locationInView(this));
}

void TableView::touchesCancelled(const TouchSet& /*touches*/, Event* /*event*/) {
    rowTouchCancelled();
}

// --- Swipe-to-delete

std::string TableView::deleteButtonTitle() {
    // The POSIX locale is the one of no settings at all; the app's own language is Chinese.
    const std::string locale =
        ns::Locale::currentLocale().localeIdentifier();  // a copy: the locale is a temporary
    // "en_GB" gives "Delete", while "en_US_POSIX" and "fr_FR" give the other title.
    return locale.rfind("en", 0) == 0 && locale != "en_US_POSIX" ? "Delete" : "删除";
}

ViewPtr TableView::makeDeleteConfirmationButton(const std::string& title) {
    auto button = Button::buttonWithType(UIButtonTypeCustom);
    // Uses the width the cell reserves for the button and the default row height.
    button->setFrame(Rect(0, 0, TableViewCell::kDeleteButtonWidth, kDefaultRowHeight));
    button->setBackgroundColor(Color::redColor());
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(Color::whiteColor(), UIControlStateNormal);
    std::weak_ptr<TableView> weak = sharedAs<TableView>();
    // Bound weakly, so a tap after the table is gone does nothing.
    button->addTarget(weak, "commitDelete:", ns::bindWeak(weak, &TableView::commitDeleteConfirmation),
                      UIControlEventTouchUpInside);
    return button;
}

bool TableView::showDeleteConfirmationForRowAtIndexPath(const IndexPath& indexPath) {
    NS_ASSERT_MAIN_THREAD();
    if (!isValid(indexPath)) return false;
    if (!canSwipeToDelete(indexPath)) return false;
    auto delegate = this->delegate();
    // Already open on this row: returns true without calling the delegate again.
    if (deleteConfirmationRow_ == indexPath) return true;
    hideDeleteConfirmation(true);
    auto cell = cellForRowAtIndexPath(indexPath);
    // Only a row that has a visible cell can show the button.
    if (!cell) return false;
    // Ends any pending highlight, since the swipe began as a row touch.
    rowTouchCancelled();
    std::optional<std::string> title =
        delegate ? delegate->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath)
                 : std::nullopt;
    deleteConfirmationRow_ = indexPath;
    if (delegate) delegate->tableViewWillBeginEditingRowAtIndexPath(*this, indexPath);
    cell->setDeleteConfirmationView(makeDeleteConfirmationButton(title.value_or(deleteButtonTitle())));
    cell->setEditing(true, true);
    return true;
}

void TableView::hideDeleteConfirmation(bool animated) {
    if (!deleteConfirmationRow_) return;
    IndexPath row = *deleteConfirmationRow_;
    // Cleared before any callbacks, so a reentering call returns at once.
    deleteConfirmationRow_.reset();
    if (auto it = visibleCells_.find(row); it != visibleCells_.end()) {
        it->second->setDeleteConfirmationView(nullptr);
        it->second->setEditing(false, animated);
    }
    // The delegate is told even when the row's cell has scrolled away.
    if (auto delegate = this->delegate()) delegate->tableViewDidEndEditingRowAtIndexPath(*this, row);
}

void TableView::commitDeleteConfirmation() {
    if (!deleteConfirmationRow_) return;
    auto self = sharedAs<TableView>();
    IndexPath row = *deleteConfirmationRow_;
    auto dataSource = this->dataSource();
    // If the data source reloads here, reloadData's own hide clears deleteConfirmationRow_, so the
    // check below finds it already closed.
    if (auto* editing = dynamic_cast<TableViewEditingDataSource*>(dataSource.get()))
        editing->tableViewCommitEditingStyleForRowAtIndexPath(*this, UITableViewCellEditingStyleDelete, row);
    // A data source that kept the row still has it open.
    if (deleteConfirmationRow_ == row) hideDeleteConfirmation(true);
}

namespace testing {

bool swipeToDelete(TableView& table, const IndexPath& indexPath) {
    Rect row = table.rectForRowAtIndexPath(indexPath);
    // An invalid path gives RectZero, which fails here.
    if (RectIsEmpty(row)) return false;
    // Starts three quarters of the way across the row and drags 100 points left, then reports
    // whether the confirmation opened on that row.
    Point start = screenPointOfView(table, Point{row.minX() + row.size.width * 0.75, row.midY()});
    drag(start, Point{start.x - 100, start.y}, 0.2, 5);
    return table.indexPathForDeleteConfirmation() == indexPath;
}

}  // namespace testing
}  // namespace ui
