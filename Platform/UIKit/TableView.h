#pragma once
// ui::TableView: rows of cells in sections on a vertical scroll view. reloadData asks the counts, then every
// row's height in order from row 0, then cells for the visible rows only, all before it returns; scrolling
// hands the cells that leave the bounds back to their identifier's pool and asks cells for the rows that come
// in. While the table is on screen it prepares the next row in the scroll direction when the main thread is
// otherwise idle: asks its cell, lays it out and draws it once off screen, so the frame that scrolls the row
// in only places it. Main thread.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Foundation/ScheduledWork.h"
#include "Render/Color.h"
#include "UIKit/IndexPath.h"
#include "UIKit/ScrollView.h"
#include "UIKit/TableViewCell.h"

namespace ui {

class TableView;

enum TableViewStyle : long {
    UITableViewStylePlain = 0,
    UITableViewStyleGrouped = 1,
};

enum TableViewScrollPosition : long {
    UITableViewScrollPositionNone = 0,
    UITableViewScrollPositionTop = 1,
    UITableViewScrollPositionMiddle = 2,
    UITableViewScrollPositionBottom = 3,
};

enum TableViewRowAnimation : long {
    UITableViewRowAnimationFade = 0,
    UITableViewRowAnimationRight = 1,
    UITableViewRowAnimationLeft = 2,
    UITableViewRowAnimationTop = 3,
    UITableViewRowAnimationBottom = 4,
    UITableViewRowAnimationNone = 5,
    UITableViewRowAnimationMiddle = 6,
    UITableViewRowAnimationAutomatic = 100,
};

// The data source. Held weakly; a gone one counts as no sections.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
    virtual long tableViewNumberOfRowsInSection(TableView& tableView, long section) = 0;
    virtual TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& tableView,
                                                            const IndexPath& indexPath) = 0;
    virtual bool tableViewCanEditRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return true;
    }
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView& /*tableView*/,
                                                                        long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView& /*tableView*/,
                                                                        long /*section*/) {
        return std::nullopt;
    }
};

// tableView:commitEditingStyle:forRowAtIndexPath: (presence matters: a data source that has it gets
// swipe-to-delete on its editable rows).
class TableViewEditingDataSource {
public:
    virtual ~TableViewEditingDataSource() = default;
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView& tableView, long editingStyle,
                                                              const IndexPath& indexPath) = 0;
};

// The delegate: every call optional. Held weakly.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // None refuses the selection; another path selects that row instead.
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView& /*tableView*/,
                                                                       const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*indexPath*/) {}
    virtual std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView& /*tableView*/,
                                                                         const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void tableViewDidDeselectRowAtIndexPath(TableView& /*tableView*/,
                                                    const IndexPath& /*indexPath*/) {}
    virtual long tableViewEditingStyleForRowAtIndexPath(TableView& /*tableView*/,
                                                        const IndexPath& /*indexPath*/) {
        return UITableViewCellEditingStyleDelete;
    }
    // None: the locale's word ("删除").
    virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView& /*tableView*/, const IndexPath& /*indexPath*/) {
        return std::nullopt;
    }
    virtual void tableViewWillBeginEditingRowAtIndexPath(TableView& /*tableView*/,
                                                         const IndexPath& /*indexPath*/) {}
    virtual void tableViewDidEndEditingRowAtIndexPath(TableView& /*tableView*/,
                                                      const IndexPath& /*indexPath*/) {}
    virtual ViewPtr tableViewViewForHeaderInSection(TableView& /*tableView*/, long /*section*/) {
        return nullptr;
    }
    virtual ViewPtr tableViewViewForFooterInSection(TableView& /*tableView*/, long /*section*/) {
        return nullptr;
    }
    // The defaults: the table's section header (footer) height when the section has a header view or title,
    // else 0.
    virtual double tableViewHeightForHeaderInSection(TableView& tableView, long section);
    virtual double tableViewHeightForFooterInSection(TableView& tableView, long section);
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView& /*tableView*/,
                                                           const TableViewCellPtr& /*cell*/,
                                                           const IndexPath& /*indexPath*/) {}
    virtual void tableViewDidEndDisplayingCellForRowAtIndexPath(TableView& /*tableView*/,
                                                                const TableViewCellPtr& /*cell*/,
                                                                const IndexPath& /*indexPath*/) {}
};

// tableView:heightForRowAtIndexPath: (presence matters: without it every row is rowHeight high and nobody is
// asked).
class TableViewRowHeightDelegate {
public:
    virtual ~TableViewRowHeightDelegate() = default;
    virtual double tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
};

class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kDefaultSectionHeaderHeight = 22;
    static constexpr double kHighlightDelay = 0.15;

    explicit TableView(const Rect& frame = {}, long style = UITableViewStylePlain);
    static std::shared_ptr<TableView> create(const Rect& frame, long style = UITableViewStylePlain) {
        return std::make_shared<TableView>(frame, style);
    }
    ~TableView() override;
    std::string className() const override { return "UITableView"; }

    long style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // --- Look
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }
    long separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(long style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);
    // Above the first section and below the last; each keeps its own height and takes the table's width.
    // Their superview is the table.
    const ViewPtr& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(ViewPtr view);
    const ViewPtr& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(ViewPtr view);
    // Behind everything, filling the bounds.
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr view);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);

    // --- Data
    void reloadData();
    long numberOfSections() const { return static_cast<long>(sections_.size()); }
    long numberOfRowsInSection(long section) const;
    // In one batch between beginUpdates and endUpdates, deletions and reloads name rows as they were before,
    // insertions as they are after. The data source already answers the new counts (a mismatch is a debug
    // abort); every height is asked again.
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, long rowAnimation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, long rowAnimation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, long rowAnimation);
    void reloadSections(const std::vector<long>& sections, long rowAnimation);

    // --- Cells
    TableViewCellPtr dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Visible rows only; none for a row out of view.
    TableViewCellPtr cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<TableViewCellPtr> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    ViewPtr headerViewForSection(long section) const;

    // --- Geometry, in content coordinates
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    Rect rectForSection(long section) const;
    Rect rectForHeaderInSection(long section) const;
    Rect rectForFooterInSection(long section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const Point& point) const;
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect) const;

    // --- Selection
    std::optional<IndexPath> indexPathForSelectedRow() const { return selectedRow_; }
    // Selects without asking the delegate, and scrolls the row to the position (middle: centred, clamped).
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated, long scrollPosition);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, long scrollPosition, bool animated);
    void scrollToNearestSelectedRowAtScrollPosition(long scrollPosition, bool animated);

    // --- Touches on rows: down starts the highlight delay, up inside selects, a drag cancels.
    void rowTouchBegan(const Point& pointInTable);
    void rowTouchEnded(const Point& pointInTable);
    void rowTouchCancelled();

    // --- Swipe-to-delete
    // Shows the delete button on the row (as a leftward swipe does), when the data source commits editing and
    // the row can be edited with the delete style. Answers whether it shows.
    bool showDeleteConfirmationForRowAtIndexPath(const IndexPath& indexPath);
    void hideDeleteConfirmation(bool animated = true);
    std::optional<IndexPath> indexPathForDeleteConfirmation() const { return deleteConfirmationRow_; }
    // The button's action: commits the delete for the row that shows it.
    void commitDeleteConfirmation();

    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

protected:
    void contentOffsetDidChange() override;
    void willBeginDragging() override;
    // The row's delete button; its action calls commitDeleteConfirmation.
    virtual ViewPtr makeDeleteConfirmationButton(const std::string& title);
    // The locale's word for the button: "Delete" in an English locale, else "删除".
    static std::string deleteButtonTitle();

private:
    friend class TableViewDelegate;

    struct Section {
        long rows = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
        std::vector<double> rowTops;  // from the section's top, after its header
        double rowsHeight = 0;
        double top = 0;  // in content coordinates, set by updateSectionTops
        double height() const { return headerHeight + rowsHeight + footerHeight; }
    };
    struct PendingUpdate {
        std::map<long, std::set<long>> deleted;   // old rows
        std::map<long, std::set<long>> inserted;  // new rows
        std::map<long, std::set<long>> reloaded;  // old rows
    };

    std::vector<long> askRowCounts();
    void askHeights(std::vector<long> rowCounts);
    double askHeaderHeight(long section);
    double askFooterHeight(long section);
    void updateSectionTops();
    void updateContentSize();
    double tableHeaderHeight() const;
    double contentTopOfRows() const { return tableHeaderHeight(); }
    std::optional<IndexPath> rowAtY(double y) const;
    bool isValid(const IndexPath& indexPath) const;

    void layoutTableView();
    void updateVisibleCellsIfNeeded();
    TableViewCellPtr makeCell(const IndexPath& indexPath);
    // What a cell takes from the table: separator, selection, editing, swipe-to-delete.
    void applyTableState(const TableViewCellPtr& cell, const IndexPath& indexPath);
    // The next row's cell, made ahead while main is idle.
    std::optional<IndexPath> nextRowInScrollDirection() const;
    void schedulePreparingNextRow();
    void prepareNextRow();
    TableViewCellPtr takePreparedCell(const IndexPath& indexPath);
    void dropPreparedCell();
    void recycle(const IndexPath& indexPath, const TableViewCellPtr& cell, bool notify);
    void configureSeparator(TableViewCell& cell) const;
    bool canSwipeToDelete(const IndexPath& indexPath);
    void configureDeleteSwipe(const TableViewCellPtr& cell, const IndexPath& indexPath);
    void layoutSectionViews(double visibleTop, double visibleBottom);
    ViewPtr headerView(long section, bool footer);
    void dropSectionViews();
    void applyUpdate(const PendingUpdate& update);

    void selectRowFromTouch(const IndexPath& indexPath);
    void setSelectedRow(const std::optional<IndexPath>& indexPath, bool animated);
    Point offsetShowingRow(const Rect& rowRect, long scrollPosition) const;

    long style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = kDefaultRowHeight;
    double sectionHeaderHeight_ = kDefaultSectionHeaderHeight;
    double sectionFooterHeight_ = kDefaultSectionHeaderHeight;
    long separatorStyle_ = UITableViewCellSeparatorStyleSingleLine;
    Color separatorColor_;
    EdgeInsets separatorInset_;
    ViewPtr tableHeaderView_;
    ViewPtr tableFooterView_;
    ViewPtr backgroundView_;
    bool allowsSelection_ = true;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    std::vector<Section> sections_;
    bool loaded_ = false;  // reloadData ran at least once
    std::map<IndexPath, TableViewCellPtr> visibleCells_;
    std::map<std::string, std::vector<TableViewCellPtr>> reusePool_;
    // A cell asked, laid out and drawn ahead for a row not yet in view; not a subview, not visible.
    std::optional<IndexPath> preparedRow_;
    TableViewCellPtr preparedCell_;
    bool preparing_ = false;               // a preparation waits on the main queue
    double lastLayoutTop_ = 0;             // the visible top at the last cell layout
    bool scrollingUp_ = false;             // the last move of the visible top was upwards
    std::map<long, ViewPtr> headerViews_;  // asked once per reload, kept while the section lasts
    std::map<long, ViewPtr> footerViews_;
    bool needsCellLayout_ = true;
    bool inCellLayout_ = false;
    int updateDepth_ = 0;
    PendingUpdate pendingUpdate_;

    std::optional<IndexPath> selectedRow_;
    std::optional<IndexPath> touchedRow_;
    bool touchHighlighted_ = false;
    ns::ScheduledWork highlightItem_;
    std::optional<IndexPath> deleteConfirmationRow_;
};

using TableViewPtr = std::shared_ptr<TableView>;

namespace testing {
// A leftward drag across the row, through the touch machinery (the table must be on screen). Answers whether
// the row then shows its delete button.
bool swipeToDelete(TableView& table, const IndexPath& indexPath);
}  // namespace testing

}  // namespace ui
