// TableView's next-row preparation: while main is idle the row the scroll is heading for is made and drawn
// ahead, so the frame that shows it only places it.

#include "UIKit/TableView.h"

#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Thread.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/Window.h"

namespace ui {

std::optional<IndexPath> TableView::nextRowInScrollDirection() const {
    if (visibleCells_.empty()) return std::nullopt;
    const long step = scrollingUp_ ? -1 : 1;
    const IndexPath edge = scrollingUp_ ? visibleCells_.begin()->first : visibleCells_.rbegin()->first;
    // Across sections without rows to the nearest row there is.
    for (long section = edge.section, row = edge.row + step; section >= 0 && section < numberOfSections();) {
        if (row >= 0 && row < numberOfRowsInSection(section)) return IndexPath{section, row};
        section += step;
        row = scrollingUp_ ? numberOfRowsInSection(section) - 1 : 0;
    }
    return std::nullopt;
}

void TableView::schedulePreparingNextRow() {
    if (preparing_ || !loaded_ || !window()) return;
    const std::optional<IndexPath> next = nextRowInScrollDirection();
    if (!next || next == preparedRow_) return;
    preparing_ = true;
    std::weak_ptr<TableView> weakSelf = sharedAs<TableView>();
    dispatch::Queue::main()->async(ns::bindWeak(weakSelf, &TableView::prepareNextRow));
}

void TableView::prepareNextRow() {
    NS_ASSERT_MAIN_THREAD();
    preparing_ = false;
    // Scrolled, reloaded or taken off screen since it was asked for: the next layout asks again.
    if (needsCellLayout_ || inCellLayout_ || updateDepth_ > 0 || !loaded_ || !dataSource()) return;
    auto window = this->window();
    if (!window || window->isHidden()) return;
    const std::optional<IndexPath> next = nextRowInScrollDirection();
    if (!next || next == preparedRow_) return;
    dropPreparedCell();
    TableViewCellPtr cell = makeCell(*next);
    cell->setFrame(rectForRowAtIndexPath(*next));
    // What the cell keeps of its drawing is made now, not in the frame that shows it.
    drawAhead(*cell);
    preparedRow_ = next;
    preparedCell_ = std::move(cell);
}

TableViewCellPtr TableView::takePreparedCell(const IndexPath& indexPath) {
    if (preparedRow_ != indexPath) return nullptr;
    preparedRow_.reset();
    TableViewCellPtr cell = std::move(preparedCell_);
    // Selection or editing may have changed since it was made.
    applyTableState(cell, indexPath);
    return cell;
}

void TableView::dropPreparedCell() {
    if (!preparedCell_) return;
    const IndexPath path = *preparedRow_;
    TableViewCellPtr cell = std::move(preparedCell_);
    preparedRow_.reset();
    recycle(path, cell, false);
}

}  // namespace ui
