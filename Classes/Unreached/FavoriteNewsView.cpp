/*
 * Shows the favourites list in a table whose delegate is this view and whose data source is a
 * NewsDataSource_Favorite, and swaps in a placeholder image when the list is empty. Rows report
 * swipes, badge taps and deletes through the FavoriteNewsCellDelegate methods here. Two flags,
 * onEditeState_ and onDeleteState_, plus editingIndex_ (the row whose delete label shows) hold the
 * list's state, and the table stops scrolling while a label shows. Entering or leaving edit mode
 * sets the content offset that all favourite rows share. The view's own tap opens rows and closes
 * a shown label; a pan, enabled only while editing or deleting, also closes the label.
 */
#include "FavoriteNewsView.h"

#include "Content/HXTableView.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "UIKit/Screen.h"
#include "UIKit/TapGestureRecognizer.h"
#include "Unreached/NewsDataSource_Favorite.h"

FavoriteNewsView::FavoriteNewsView(const ui::Rect& frame) : ui::View(frame) {}

// The table is detached so it cannot call back into a view that is being destroyed.
FavoriteNewsView::~FavoriteNewsView() {
    if (newsTableView_) {
        newsTableView_->setDelegate({});
        newsTableView_->setDataSource({});
    }
}

// Always build through here: init asks for a shared pointer to the view, which only exists once
// make_shared has run.
std::shared_ptr<FavoriteNewsView> FavoriteNewsView::create(const ui::Rect& frame) {
    auto view = std::make_shared<FavoriteNewsView>(frame);
    view->init();
    return view;
}

void FavoriteNewsView::init() {
    auto self = sharedAs<FavoriteNewsView>();
    newsTableView_ = std::make_shared<HXTableView>(bounds(), ui::UITableViewStylePlain);
    newsTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // A default only; tableViewHeightForRowAtIndexPath answers each row from the data source.
    newsTableView_->setRowHeight(52);
    newsTableView_->setBackgroundColor(ui::Color::whiteColor());
    newsTableView_->setSeparatorStyle(ui::UITableViewCellSeparatorStyleNone);
    newsTableView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleHeight);
    addSubview(newsTableView_);

    datasource_ = std::make_shared<NewsDataSource_Favorite>();
    newsTableView_->setDataSource(datasource_);

    std::weak_ptr<FavoriteNewsView> weak = self;
    // Only deletions posted by this view's own data source reach favoriteViewDidDeleteNews. The
    // token is kept in observations_, and the handler is bound through a weak pointer to the view.
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        DeleteFavoriteData_Notification, datasource_.get(),
        ns::bindWeak(weak, &FavoriteNewsView::favoriteViewDidDeleteNews)));

    auto tap = std::make_shared<ui::TapGestureRecognizer>(self, "tapHandler:", &FavoriteNewsView::tapHandler);
    // The table still gets the touches.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
    addGestureRecognizer(tap);
    // A freshly built list starts out of edit mode, so rows laid out from here get offset 0.
    FavoriteNewsCell::setContentViewOffset(0);
}

// --- The list

void FavoriteNewsView::refreshFavoriteNewsView(const std::optional<FavoriteList>& favorites) {
    // A missing list counts as empty, which ends in the placeholder.
    const FavoriteList list = favorites.value_or(FavoriteList{});
    std::weak_ptr<FavoriteNewsView> weak = sharedAs<FavoriteNewsView>();
    // The table is only reloaded in the completion, after the data source holds the new items. The
    // view is held weakly, so a completion that arrives after the view is gone does nothing.
    datasource_->updateDataArray(NewsDataSource_Favorite::itemsForFavorites(list), [weak, list] {
        auto self = weak.lock();
        if (!self) return;
        self->favoriteAbstractArray_ = list;
        self->newsTableView_->reloadData();
        self->showNoneFavoritePrompt(!self->dataSoureHaveData());
    });
}

// Refeeds the favourites the data source already holds, so the rows are rebuilt from the same
// records.
void FavoriteNewsView::refresh() {
    if (!datasource_) return;
    refreshFavoriteNewsView(favoriteAbstractArray());
}

bool FavoriteNewsView::dataSoureHaveData() const {
    return datasource_ && !datasource_->abstractArray().empty();
}

FavoriteNewsView::FavoriteList FavoriteNewsView::favoriteAbstractArray() const {
    FavoriteList list;
    if (!datasource_) return list;
    // Items that carry no favourite are skipped, so the list can be shorter than the table.
    for (const auto& item : datasource_->abstractArray())
        if (auto favorite = NewsDataSource_Favorite::favoriteOfItem(item)) list.push_back(favorite);
    return list;
}

void FavoriteNewsView::showNoneFavoritePrompt(bool show) {
    if (show)
        showDefaultNoDataImageView();
    else
        hiddenDefaultNoDataImageView();
}

void FavoriteNewsView::showDefaultNoDataImageView() {
    // The image view is made on first use and then only hidden or shown; its frame is fixed when
    // it is made.
    if (!defaultNoDataImageView_) {
        const ui::Size mode = ui::Screen::mainScreen().currentMode().size;
        // With a 640 by 1136 screen mode the image sits at 110 points, with any other mode at 100.
        const double y = mode.width == 640 && mode.height == 1136 ? 110 : 100;
        defaultNoDataImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, y, bounds().size.width, 99});
        defaultNoDataImageView_->setImage(ui::Image::imageNamed("favoritenews_defaultnodataimag.png"));
        addSubview(defaultNoDataImageView_);
    }
    newsTableView_->setHidden(true);
    defaultNoDataImageView_->setHidden(false);
}

void FavoriteNewsView::hiddenDefaultNoDataImageView() {
    newsTableView_->setHidden(false);
    if (defaultNoDataImageView_) defaultNoDataImageView_->setHidden(true);
}

// Called through the notification once the data source has removed a favourite; the outer delegate
// is told after the prompt is updated.
void FavoriteNewsView::favoriteViewDidDeleteNews() {
    showNoneFavoritePrompt(!dataSoureHaveData());
    if (auto delegate = favoriteNewsViewDelegate()) delegate->deleteFavoriteNewsSingletonView();
}

void FavoriteNewsView::favoriteNewsEdite(bool editing) {
    datasource_->clearData();
    newsTableView_->setEditing(editing);
    newsTableView_->reloadData();
}

// --- Helpers

void FavoriteNewsView::setTableScrolls(bool scrolls) {
    newsTableView_->setScrollEnabled(scrolls);
}

bool FavoriteNewsView::tableIsStill() const {
    return !newsTableView_->isDragging() && !newsTableView_->isDecelerating();
}

std::shared_ptr<FavoriteNewsCell> FavoriteNewsView::cellAt(long row) const {
    return std::dynamic_pointer_cast<FavoriteNewsCell>(
        newsTableView_->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
}

std::shared_ptr<FavoriteNewsCell> FavoriteNewsView::cellAtPoint(const ui::Point& point,
                                                                std::optional<ui::IndexPath>* path) const {
    auto found = newsTableView_->indexPathForRowAtPoint(point);
    if (path) *path = found;
    return found ? std::dynamic_pointer_cast<FavoriteNewsCell>(newsTableView_->cellForRowAtIndexPath(*found))
                 : nullptr;
}

void FavoriteNewsView::tellChangeRightButton() {
    if (auto delegate = favoriteNewsViewDelegate()) delegate->changerightButtonState();
}

void FavoriteNewsView::changePanValidState() {
    // While a label or badges show, the view's own pan is enabled and the outer delegate is told
    // its pan is not valid; when idle it is the other way round.
    const bool busy = onEditeState_ || onDeleteState_;
    if (busy)
        addPan();
    else
        removePan();
    if (auto delegate = favoriteNewsViewDelegate()) delegate->setPanIsValid(!busy);
}

void FavoriteNewsView::addPan() {
    // The pan is created once; later calls only enable or disable it.
    if (!mypan_) {
        auto self = sharedAs<FavoriteNewsView>();
        mypan_ =
            std::make_shared<ui::PanGestureRecognizer>(self, "panHandler:", &FavoriteNewsView::panHandler);
        mypan_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self));
        addGestureRecognizer(mypan_);
    }
    mypan_->setEnabled(true);
}

void FavoriteNewsView::removePan() {
    if (mypan_) mypan_->setEnabled(false);
}

// Works as a toggle. If a label already shows, this call hides the label at editingIndex_ and does
// not show one on the given cell, so the next call is needed to show it.
void FavoriteNewsView::showDeleteButtonOnCell(FavoriteNewsCell& cell) {
    if (onDeleteState_) {
        // A label already shows: this gesture only hides it.
        if (auto shown = cellAt(editingIndex_)) shown->hideDeleteButton(*shown);
        onDeleteState_ = false;
        setTableScrolls(true);
        return;
    }
    auto path = newsTableView_->indexPathForCell(cell);
    // A cell the table cannot place is recorded as row 0.
    editingIndex_ = path ? path->row : 0;
    onDeleteState_ = true;
    setTableScrolls(false);
    cell.showDeleteButton(cell);
}

// The state is cleared and scrolling comes back even when no label was shown or its row is off
// screen.
void FavoriteNewsView::hiddenDeleteButtonOnCell() {
    if (onDeleteState_) {
        if (auto shown = cellAt(editingIndex_)) shown->hideDeleteButton(*shown);
    }
    onDeleteState_ = false;
    setTableScrolls(true);
}

// --- Table delegate

double FavoriteNewsView::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) {
    return datasource_->heightForRowAtIndexPath(indexPath, tableView);
}

void FavoriteNewsView::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) {
    // Rows open through the view's own tap; the table's selection is cleared while the screen shows.
    if (tableviewShowed_) tableView.deselectRowAtIndexPath(indexPath, true);
}

// Any scroll that starts closes a shown delete label.
void FavoriteNewsView::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (onDeleteState_) endDeleteStyle();
}

void FavoriteNewsView::scrollViewWillBeginDecelerating(ui::ScrollView&) {
    if (onDeleteState_) endDeleteStyle();
}

void FavoriteNewsView::myTableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) {
    // When idle, a tapped row opens its favourite's abstract, or nullptr if the item has no
    // favourite. Rows outside the data source, or no delegate, mean nothing happens.
    if (!onEditeState_ && !onDeleteState_) {
        const auto& items = datasource_->abstractArray();
        auto delegate = favoriteNewsViewDelegate();
        if (indexPath.row < 0 || indexPath.row >= static_cast<long>(items.size()) || !delegate) return;
        auto favorite = NewsDataSource_Favorite::favoriteOfItem(items[indexPath.row]);
        delegate->didSelectWithFavoriteNewsView(*this, favorite ? favorite->abstract() : nullptr);
        return;
    }
    // With only a label showing, a tap anywhere closes that label; in edit mode a tap does nothing
    // here.
    if (onDeleteState_ && !onEditeState_) {
        if (auto shown = std::dynamic_pointer_cast<FavoriteNewsCell>(
                tableView.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(editingIndex_, 0))))
            shown->hideDeleteButton(*shown);
        onDeleteState_ = false;
        setTableScrolls(true);
    }
}

// --- Rows

bool FavoriteNewsView::isOnEditeOrDeleteState() {
    if (onEditeState_ || onDeleteState_) return true;
    // Besides the flags, any visible row that reports such a state of its own counts.
    for (const auto& cell : newsTableView_->visibleCells()) {
        auto row = std::dynamic_pointer_cast<FavoriteNewsCell>(cell);
        if (row && row->checkUIIsOnEditOrDeletesState()) return true;
    }
    return false;
}

void FavoriteNewsView::swipLeftshouldBegin(FavoriteNewsCell& cell) {
    // Left swipes are ignored while the table moves, and in edit mode, where badge taps show
    // labels instead.
    if (!tableIsStill() || onEditeState_) return;
    if (!onDeleteState_) {
        tellChangeRightButton();
        showDeleteButtonOnCell(cell);
        return;
    }
    auto path = newsTableView_->indexPathForCell(cell);
    // A left swipe on another row only hides the shown label; a second swipe is needed to show a
    // label there. A swipe on the row that already shows its label changes nothing.
    if (!path || path->row != editingIndex_) {
        hiddenDeleteButtonOnCell();
        tellChangeRightButton();
    }
}

bool FavoriteNewsView::swipRigthshouldBegin(FavoriteNewsCell&) {
    // Returns true only when a label showed and has now been hidden. The right button is toggled
    // back only outside edit mode, where the left swipe had changed it.
    if (!tableIsStill() || !onDeleteState_) return false;
    hiddenDeleteButtonOnCell();
    if (!onEditeState_) tellChangeRightButton();
    return true;
}

void FavoriteNewsView::swipGestureEnd() {
    changePanValidState();
}

void FavoriteNewsView::editCell(FavoriteNewsCell& cell) {
    // In edit mode a badge tap toggles the delete label: for example, a tap on row 2 shows its
    // label and sets editingIndex_ to 2; the next badge tap hides it.
    if (!tableIsStill() || !onEditeState_) return;
    if (!onDeleteState_)
        showDeleteButtonOnCell(cell);
    else
        hiddenDeleteButtonOnCell();
}

void FavoriteNewsView::deleteCell(FavoriteNewsCell& cell) {
    // The state is reset and the row's label and badge are dropped at once, before the row is
    // removed, so no slide runs on a row that is going away.
    onDeleteState_ = false;
    setTableScrolls(true);
    cell.hideDeleteButtonNOanimation();
    cell.removeEditButtonWithOutAnimation();
    auto path = newsTableView_->indexPathForCell(cell);
    const auto& items = datasource_->abstractArray();
    if (path && path->row >= 0 && path->row < static_cast<long>(items.size())) {
        auto favorite = NewsDataSource_Favorite::favoriteOfItem(items[path->row]);
        if (favorite && favorite->abstract()) {
            // The store's answer is not looked at: the row leaves the list either way.
            if (auto news = newsManagerOf(*CoreDunMar::sharedCore()))
                news->deleteFavoriteWithAbstract(favorite->abstract());
        }
        // The item leaves the data source before the table row is deleted, so the row count the
        // table sees matches.
        datasource_->deleteFavoriteWithIndexPath(*path);
        newsTableView_->deleteRowsAtIndexPaths({*path}, ui::UITableViewRowAnimationFade);
    }
    const bool empty = !dataSoureHaveData();
    // Outside edit mode the button goes back after the swipe changed it. In edit mode it changes
    // only when the last row is gone.
    if (!onEditeState_ || empty) tellChangeRightButton();
    if (empty) showNoneFavoritePrompt(true);
}

// --- Edit mode and the delete state

void FavoriteNewsView::startEdit() {
    // Rows already on screen get the badge here; the shared offset covers rows laid out later.
    for (const auto& cell : newsTableView_->visibleCells())
        if (auto row = std::dynamic_pointer_cast<FavoriteNewsCell>(cell)) row->showEditButton();
    onEditeState_ = true;
    changePanValidState();
    // Rows laid out from now on show the badge at once.
    FavoriteNewsCell::setContentViewOffset(FavoriteNewsCell::kEditOffset);
}

void FavoriteNewsView::endEdit() {
    if (onEditeState_) {
        for (const auto& cell : newsTableView_->visibleCells())
            if (auto row = std::dynamic_pointer_cast<FavoriteNewsCell>(cell)) row->removeEditButton();
        onEditeState_ = false;
    }
    if (onDeleteState_) {
        // The delete state is cleared only when its row is on screen.
        if (auto shown = cellAt(editingIndex_)) {
            shown->hideDeleteButton(*shown);
            onDeleteState_ = false;
            setTableScrolls(true);
        }
    }
    changePanValidState();
    FavoriteNewsCell::setContentViewOffset(0);
}

void FavoriteNewsView::endDeleteStyle() {
    // In edit mode only the label closes and edit mode stays. Otherwise the right button is
    // toggled back and edit mode ends as a whole.
    if (onEditeState_) {
        if (cellAt(editingIndex_)) hiddenDeleteButtonOnCell();
        return;
    }
    tellChangeRightButton();
    endEdit();
    changePanValidState();
}

void FavoriteNewsView::endDeleteStyleIfnecessary() {
    if (onDeleteState_) endDeleteStyle();
}

// --- Gestures of the view

void FavoriteNewsView::tapHandler(ui::GestureRecognizer& recognizer) {
    std::optional<ui::IndexPath> path;
    // Located in the table's coordinates, so the tap can be matched to a row.
    auto cell = cellAtPoint(recognizer.locationInView(newsTableView_.get()), &path);
    // A tap first closes a shown label and does not open the row beneath it; in edit mode a tap
    // only clears the highlight.
    if (onDeleteState_) {
        endDeleteStyle();
        if (cell) cell->showHighlighted(false);
        return;
    }
    if (onEditeState_) {
        if (cell) cell->showHighlighted(false);
        return;
    }
    if (cell && path) {
        cell->showHighlighted(true);
        myTableViewDidSelectRowAtIndexPath(*newsTableView_, *path);
    }
    changePanValidState();
}

void FavoriteNewsView::panHandler(ui::GestureRecognizer& recognizer) {
    const ui::Point location = recognizer.locationInView(newsTableView_.get());
    // Remembers whether the pan began on a row, so that the end of the pan can tell the cases
    // apart.
    if (recognizer.state() == ui::UIGestureRecognizerStateBegan) {
        panBeginOncell_ = cellAtPoint(location, nullptr) != nullptr;
        return;
    }
    // A pan closes the label only if it both began and ended off the rows; ending on a row leaves
    // the label as it is.
    if (recognizer.state() == ui::UIGestureRecognizerStateEnded && onDeleteState_) {
        if (cellAtPoint(location, nullptr)) return;
        if (!panBeginOncell_) endDeleteStyle();
    }
}
