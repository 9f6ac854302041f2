/*
 * Backs an item list's table. Pages arrive to replace the list or to append to it, and each item's
 * display information is measured, on the data source's own serial queue from system 6.0 up. The
 * page is then applied on the main thread, followed by its completion. abstractArray_ holds every
 * loaded item. When a header is present, cellDataArray_ holds the rows after the channel's focus
 * pictures, and focusArray_ holds the carousel's items. Display information is keyed per item by
 * abstractKey. generation_ lets clearData discard pages still being measured. After a replacement,
 * the carousel is attached at once and filled on a later main-thread pass.
 */
#include "Model/DataSource.h"

#include "Foundation/BindWeak.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "Model/UIViewControllerNews.h"
#include "UIKit/Device.h"
#include "UIKit/Screen.h"
#include "UIKit/TableViewCell.h"
#include "UIKit/View.h"
#include "UIKit/ViewController.h"

namespace {

// Header height in points; the header spans the screen's full width.
constexpr double kHeaderViewHeight = 206;

// Below system 6.0 a page is measured and applied at once on the caller's thread.
bool measuresOnOwnQueue() {
    return ui::systemVersionAtLeast("6.0");
}

}  // namespace

// There is one serial queue per data source, so pages are measured in the order they were given.
DataSource::DataSource() : dispatchQueue_(dispatch::Queue::serial(kDataSourceQueueLabel)) {}

DataSource::~DataSource() = default;

// With hasHeaderView_ false, the table reads abstractArray_ directly and cellDataArray_ goes
// unused.
void DataSource::initWithHeader() {
    NS_ASSERT_MAIN_THREAD();
    hasHeaderView_ = false;
    focusArray_.clear();
    cellDataArray_.clear();
}

// This only works when the data source is owned by a shared_ptr; otherwise shared_from_this throws
// std::bad_weak_ptr.
std::shared_ptr<DataSource> DataSource::sharedSelf() {
    return std::static_pointer_cast<DataSource>(shared_from_this());
}

void DataSource::setCurrentChannel(const ChannelPtr& channel) {
    NS_ASSERT_MAIN_THREAD();
    // The comparison is by pointer: a different object with the same id still resets the carousel.
    if (channel == currentChannel_) return;
    currentChannel_ = channel;
    if (auto carousel = std::dynamic_pointer_cast<HXImageScrolling>(headerView_)) carousel->resetView();
}

// --- Feeding the list

void DataSource::updateDataArray(const AbstractList& abstracts, DataSourceCompleteBlock complete) {
    NS_ASSERT_MAIN_THREAD();
    // originalAbstracts_ keeps the pages as delivered, while deleteAbstractAtIndex removes rows
    // only from abstractArray_.
    originalAbstracts_ = abstracts;
    update(abstracts, std::move(complete), Change::Replace);
}

void DataSource::addMoreData(const AbstractList& abstracts, DataSourceCompleteBlock complete) {
    NS_ASSERT_MAIN_THREAD();
    update(abstracts, std::move(complete), Change::Append);
}

void DataSource::update(AbstractList abstracts, DataSourceCompleteBlock complete, Change change) {
    // On older systems the completion runs before update returns.
    if (!measuresOnOwnQueue()) {
        auto infos = cellDisplayInfosFromAbstractArray(abstracts);
        complete_ = std::move(complete);
        apply(abstracts, std::move(infos), change);
        return;
    }
    // The block keeps the data source and the page alive until the page is on the screen. It waits for its
    // main-thread step, so the next queued page is not measured before this one is applied.
    auto self = sharedSelf();
    const unsigned long generation = generation_;
    dispatchQueue_->async([self, abstracts = std::move(abstracts), complete = std::move(complete), change,
                           generation]() mutable {
        // Measuring calls cellDisplayInfoForAbstract off the main thread, so overrides must not
        // touch views.
        auto infos = self->cellDisplayInfosFromAbstractArray(abstracts);
        dispatch::Queue::main()->sync([&] {
            // The list was cleared while the page was measured (another channel is shown now): the
            // page and its completion belong to the list that went.
            if (generation != self->generation_) return;
            // The completion is kept in a member so that apply can call it and then drop it.
            self->complete_ = std::move(complete);
            self->apply(abstracts, std::move(infos), change);
        });
    });
}

void DataSource::apply(const AbstractList& abstracts, std::optional<DisplayInfoTable> infos, Change change) {
    NS_ASSERT_MAIN_THREAD();
    if (change == Change::Replace) {
        updateDataArray(abstracts);
        // A replacement drops every earlier measurement. An empty page yields no table, so the
        // list ends with no information at all.
        cellDisplayInfoForAbstracts_.clear();
        if (infos) cellDisplayInfoForAbstracts_ = std::move(*infos);
        // The header is attached before the completion, so the screen's reload already sees it.
        initHeaderView();
    } else {
        addMoreData(abstracts);
        // Rows already measured keep their information.
        if (infos) cellDisplayInfoForAbstracts_.insert(infos->begin(), infos->end());
    }
    // The list changed and the screen reloads its table in the same main-thread step.
    if (complete_) complete_();
    complete_ = nullptr;
    if (change == Change::Replace) {
        // After the reload the completion asked for, on a later pass.
        std::weak_ptr<DataSource> weak = sharedSelf();
        // The delay is 0, so the carousel is filled after the current main-thread step. The call
        // is bound through a weak pointer.
        ns::performAfter(sharedSelf(), "configureTableHeaderView", ns::Value(), 0,
                         ns::bindWeak(weak, &DataSource::configureTableHeaderView));
    }
}

void DataSource::updateDataArray(const AbstractList& abstracts) {
    NS_ASSERT_MAIN_THREAD();
    // Unlike clearData, this does not change generation_, so pages already queued still apply.
    clearRows();
    abstractArray_ = abstracts;
    if (hasHeaderView_) {
        // For example, with focusPicCount 3 and 23 items, rows hold items 3 to 22. With 2 items,
        // cellData gives none and the table stays empty, because clearRows has emptied
        // cellDataArray_.
        if (auto rows = cellData(abstracts, currentChannel_ ? currentChannel_->focusPicCount() : 0))
            cellDataArray_ = std::move(*rows);
    }
}

void DataSource::addMoreData(const AbstractList& abstracts) {
    NS_ASSERT_MAIN_THREAD();
    abstractArray_.insert(abstractArray_.end(), abstracts.begin(), abstracts.end());
    originalAbstracts_.insert(originalAbstracts_.end(), abstracts.begin(), abstracts.end());
    // Appended pages go whole into the rows; focus items come only from a replaced page.
    if (hasHeaderView_) cellDataArray_.insert(cellDataArray_.end(), abstracts.begin(), abstracts.end());
}

void DataSource::clearData() {
    NS_ASSERT_MAIN_THREAD();
    // Blocks still measuring see a different generation and drop their page and completion.
    ++generation_;
    clearRows();
}

void DataSource::clearRows() {
    abstractArray_.clear();
    cellDisplayInfoForAbstracts_.clear();
    if (hasHeaderView_) {
        cellDataArray_.clear();
        focusArray_.clear();
    }
}

void DataSource::deleteAbstractAtIndex(long index) {
    NS_ASSERT_MAIN_THREAD();
    if (index < 0 || index >= static_cast<long>(abstractArray_.size())) return;
    cellDisplayInfoForAbstracts_.erase(abstractKey(abstractArray_[index]));
    abstractArray_.erase(abstractArray_.begin() + index);
}

// --- Reading

const DataSource::AbstractList& DataSource::cellDataArray() const {
    return hasHeaderView_ ? cellDataArray_ : abstractArray_;
}

AbstractPtr DataSource::abstractForCellIndexPath(const ui::IndexPath& indexPath) const {
    const AbstractList& rows = cellDataArray();
    // An out-of-range row yields null, which then gives no display information and a height of 0.
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(rows.size())) return nullptr;
    return rows[indexPath.row];
}

DataSourceDisplayInfoPtr DataSource::cellDisplayInfoWithAbstract(const AbstractPtr& abstract) const {
    if (!abstract) return nullptr;
    auto found = cellDisplayInfoForAbstracts_.find(abstractKey(abstract));
    return found == cellDisplayInfoForAbstracts_.end() ? nullptr : found->second;
}

DataSourceDisplayInfoPtr DataSource::cellDisplayInfoWithIndexPath(const ui::IndexPath& indexPath) const {
    return cellDisplayInfoWithAbstract(abstractForCellIndexPath(indexPath));
}

double DataSource::heightForRowAtIndexPath(const ui::IndexPath& indexPath,
                                           ui::TableView& /*inTableView*/) const {
    auto info = cellDisplayInfoWithIndexPath(indexPath);
    // A row that was never measured gets a height of 0.
    return info ? static_cast<double>(info->cellHeight()) : 0;
}

long DataSource::navigationBarHeight() {
    return ui::systemVersionAtLeast("7.0") ? 64 : 44;
}

ui::Rect DataSource::headerViewFrameWithImage() {
    return ui::Rect{0, 0, ui::Screen::mainScreen().bounds().size.width, kHeaderViewHeight};
}

long DataSource::headerCount() const {
    return currentChannel_ ? currentChannel_->focusPicCount() : 0;
}

std::optional<DataSource::AbstractList> DataSource::cellData(const AbstractList& abstracts,
                                                             long headerPictureCount) {
    // A count equal to the page size gives an empty row list; a count above it, a negative count
    // or an empty page gives none.
    if (abstracts.empty() || headerPictureCount < 0 ||
        headerPictureCount > static_cast<long>(abstracts.size()))
        return std::nullopt;
    return AbstractList(abstracts.begin() + headerPictureCount, abstracts.end());
}

std::optional<DataSource::DisplayInfoTable> DataSource::cellDisplayInfosFromAbstractArray(
    const AbstractList& abstracts) const {
    // An empty page yields none rather than an empty table.
    if (abstracts.empty()) return std::nullopt;
    DisplayInfoTable infos;
    for (const AbstractPtr& abstract : abstracts) {
        if (!abstract) continue;
        // One object standing twice in a page is measured once.
        const std::string key = abstractKey(abstract);
        if (infos.count(key)) continue;
        if (auto info = cellDisplayInfoForAbstract(abstract)) infos.emplace(key, std::move(info));
    }
    return infos;
}

std::string DataSource::abstractKey(const AbstractPtr& abstract) {
    // Measurement and lookup both go through this key, so an item is found only when its
    // identityText matches at both times. A null item gives "abstract_0x0".
    return "abstract_" + (abstract ? abstract->identityText() : std::string("0x0"));
}

std::string DataSource::newsCellIdentifierWithCellInfo(const DataSourceDisplayInfoPtr& cellInfo,
                                                       const ui::IndexPath& /*withIndexPath*/) const {
    if (!cellInfo) return kDataSourceDefaultIdentifier;
    // For example, cell class "NewsCell", data source class "DataSource" and height 80 give
    // "NewsCellDataSource-80", so cells are reused only across rows with the same class and
    // height.
    return cellInfo->cellClass() + className() + "-" + std::to_string(cellInfo->cellHeight());
}

DataSourceDisplayInfoPtr DataSource::cellDisplayInfoForAbstract(const AbstractPtr& /*abstract*/) const {
    // In the base class no row has information, so every row is a plain cell with a height of 0
    // unless a subclass overrides this.
    return nullptr;
}

// --- The table

long DataSource::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, long /*section*/) {
    NS_ASSERT_MAIN_THREAD();
    return static_cast<long>(cellDataArray().size());
}

ui::TableViewCellPtr DataSource::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath) {
    NS_ASSERT_MAIN_THREAD();
    auto info = cellDisplayInfoWithIndexPath(indexPath);
    const std::string identifier = newsCellIdentifierWithCellInfo(info, indexPath);
    ui::TableViewCellPtr cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        // makeCell may give no cell for the class, and the fallback below covers that case.
        if (info && !info->cellClass().empty())
            cell = DataSourceCells::makeCell(info->cellClass(), ui::UITableViewCellStyleDefault, identifier);
        // A row without a cell class of its own is a plain one.
        if (!cell) cell = ui::TableViewCell::create(ui::UITableViewCellStyleDefault, identifier);
    }
    if (auto rowCell = std::dynamic_pointer_cast<DataSourceCell>(cell)) {
        // The tag is set to the row on every dequeue, so a reused cell carries its current row.
        rowCell->setDelegate(viewController_);
        cell->setTag(indexPath.row);
    }
    updateAbstractCell(cell, indexPath, tableView);
    return cell;
}

void DataSource::updateAbstractCell(const ui::TableViewCellPtr& cell, const ui::IndexPath& withIndexPath,
                                    ui::TableView& /*inTableView*/) {
    auto rowCell = std::dynamic_pointer_cast<DataSourceCell>(cell);
    if (!rowCell) return;
    rowCell->updateWithAbstract(abstractForCellIndexPath(withIndexPath),
                                cellDisplayInfoWithIndexPath(withIndexPath));
}

// --- The carousel

ns::Hook<std::shared_ptr<ui::View>()>& HXImageScrolling::maker() {
    // A function-local static, initialized once even when first reached from several threads.
    static ns::Hook<std::shared_ptr<ui::View>()> hook("HXImageScrolling::maker");
    return hook;
}

void DataSource::imageScrollView(ui::View& /*imageScrollView*/, const AbstractPtr& didSelectAbstract) {
    NS_ASSERT_MAIN_THREAD();
    auto screen = viewController();
    if (!screen) return;
    UIViewControllerNews::pushViewControllerWithAbstract(*screen, didSelectAbstract);
}

void DataSource::initHeaderView() {
    NS_ASSERT_MAIN_THREAD();
    if (headerCount() <= 0) return;
    if (!headerView_) {
        // The carousel lives in the widget library, which installs its maker.
        auto made = HXImageScrolling::maker()();
        auto carousel = std::dynamic_pointer_cast<HXImageScrolling>(made);
        // Without an installed maker, or when the made view is not a carousel, there is no header.
        // A carousel once made is kept across replacements.
        if (!carousel) return;
        carousel->initWithFrame(headerViewFrameWithImage(), navigationBarHeight());
        carousel->setImageScrollViewDelegate(
            std::static_pointer_cast<HXImageScrollViewDelegate>(sharedSelf()));
        headerView_ = made;
    }
    if (auto table = tableView()) table->setTableHeaderView(headerView_);
}

void DataSource::configureTableHeaderView() {
    NS_ASSERT_MAIN_THREAD();
    const long count = headerCount();
    // At least one item must remain after the focus items: with a count of 3 and 3 items, nothing
    // is set.
    if (count <= 0 || count >= static_cast<long>(abstractArray_.size())) return;
    AbstractList focus(abstractArray_.begin(), abstractArray_.begin() + count);
    auto carousel = std::dynamic_pointer_cast<HXImageScrolling>(headerView_);
    if (!carousel) return;
    focusArray_ = focus;
    // The carousel is laid out before it receives its items.
    carousel->layout();
    carousel->setAbstracts(focus);
}
