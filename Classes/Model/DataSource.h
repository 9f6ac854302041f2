#pragma once
// DataSource: the table data source behind the item lists. It holds the items a list shows, picks the row
// cell of every item (the subclasses' cellDisplayInfoForAbstract), computes every row's display information
// (cell class, height, layout) before the table asks for it, and serves the table and the focus-picture
// carousel above it.
//
// Sequence: main thread; debug builds check it where the screen and the table call in. The screen calls
// everything on the main thread. Measuring a page of new rows is the costly part,
// so it runs on the data source's own serial queue; each queued block then waits for one main-thread step
// that changes the list and calls the screen's completion block (which reloads the table) together, so the
// table never asks for rows of a list it has not been reloaded for. Pages are applied in call order, one at a
// time. Nothing waits for the data source's queue.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch/Queue.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Model/Abstract.h"
#include "Model/Channel.h"
#include "Model/DataSourceCells.h"
#include "Model/HXImageScrollViewDelegate.h"
#include "Render/Geometry.h"
#include "UIKit/IndexPath.h"
#include "UIKit/TableView.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui

inline constexpr const char* kDataSourceQueueLabel = "com.dunmar.mavelotte.dataSource";
// The reuse identifier of a row without display information.
inline constexpr const char* kDataSourceDefaultIdentifier = "defaultIndentifier";

class DataSource : public ns::Object, public ui::TableViewDataSource, public HXImageScrollViewDelegate {
public:
    using AbstractList = std::vector<AbstractPtr>;
    using DataSourceCompleteBlock = std::function<void()>;
    using DisplayInfoTable = std::map<std::string, DataSourceDisplayInfoPtr>;

    // init: an empty list, an empty display-information table and the data source's own queue.
    DataSource();
    ~DataSource() override;
    std::string className() const override { return "DataSource"; }

    // initWithHeader: the header split stays off; the focus and cell-data lists are made, empty. The list
    // screen with a picture header makes its data source this way.
    void initWithHeader();

    // --- Set by the screen
    std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(const std::shared_ptr<ui::ViewController>& viewController) {
        viewController_ = viewController;
    }
    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    void setTableView(const std::shared_ptr<ui::TableView>& tableView) { tableView_ = tableView; }
    const ChannelPtr& currentChannel() const { return currentChannel_; }
    // Another channel object clears the carousel's pictures; the same one changes nothing.
    void setCurrentChannel(const ChannelPtr& channel);
    const ns::Array& indexes() const { return indexes_; }
    void setIndexes(ns::Array indexes) { indexes_ = std::move(indexes); }
    const AbstractList& originalAbstracts() const { return originalAbstracts_; }
    void setOriginalAbstracts(AbstractList abstracts) { originalAbstracts_ = std::move(abstracts); }
    // Held only while an update is applied.
    const DataSourceCompleteBlock& complete() const { return complete_; }
    void setComplete(DataSourceCompleteBlock complete) { complete_ = std::move(complete); }
    bool hasHeaderView() const { return hasHeaderView_; }
    bool isNextCollectionPage() const { return isNextCollectionPage_; }

    // --- Feeding the list (main thread)
    // The first page or a refresh: originalAbstracts becomes the page, and the list becomes the page once
    // its rows are measured; then the completion runs on the main thread.
    void updateDataArray(const AbstractList& abstracts, DataSourceCompleteBlock complete);
    // A further page appended; earlier rows keep their display information.
    void addMoreData(const AbstractList& abstracts, DataSourceCompleteBlock complete);
    // The main-thread steps of the two above.
    void updateDataArray(const AbstractList& abstracts);
    void addMoreData(const AbstractList& abstracts);
    // Empties the list and the display-information table (while the header split is on, also the cell-data
    // and focus lists). Pages still being measured are dropped with their completions: they were asked for
    // the list that was cleared.
    void clearData();
    // Nothing for an index outside the list.
    void deleteAbstractAtIndex(long index);

    // --- Reading
    const AbstractList& abstractArray() const { return abstractArray_; }
    // The items the rows show.
    const AbstractList& cellDataArray() const;
    const AbstractList& focusArray() const { return focusArray_; }
    // None for a row beyond the list.
    AbstractPtr abstractForCellIndexPath(const ui::IndexPath& indexPath) const;
    DataSourceDisplayInfoPtr cellDisplayInfoWithAbstract(const AbstractPtr& abstract) const;
    DataSourceDisplayInfoPtr cellDisplayInfoWithIndexPath(const ui::IndexPath& indexPath) const;
    // The row's height; 0 without display information.
    double heightForRowAtIndexPath(const ui::IndexPath& indexPath, ui::TableView& inTableView) const;
    // 64 from system 7.0 (the bar reaches under the status bar), 44 before.
    static long navigationBarHeight();
    // The carousel's frame: the screen's width, 206 high.
    static ui::Rect headerViewFrameWithImage();
    // The channel's number of focus pictures; 0 without a channel.
    long headerCount() const;
    // The items from index n to the end; none for an empty list or n beyond its count.
    static std::optional<AbstractList> cellData(const AbstractList& abstracts, long headerPictureCount);
    // The display information of every item that has some, under its item key; none for an empty list.
    std::optional<DisplayInfoTable> cellDisplayInfosFromAbstractArray(const AbstractList& abstracts) const;
    // "abstract_" and the item object's address: display information follows the object, not its id.
    static std::string abstractKey(const AbstractPtr& abstract);
    // The row's cell class, then this data source's class name, a hyphen and the row height, run together;
    // kDataSourceDefaultIdentifier without display information.
    std::string newsCellIdentifierWithCellInfo(const DataSourceDisplayInfoPtr& cellInfo,
                                               const ui::IndexPath& withIndexPath) const;
    // The subclasses' hook: the row cell of an item. None here.
    virtual DataSourceDisplayInfoPtr cellDisplayInfoForAbstract(const AbstractPtr& abstract) const;
    const DisplayInfoTable& cellDisplayInfoForAbstracts() const { return cellDisplayInfoForAbstracts_; }
    // The carousel, once made.
    const std::shared_ptr<ui::View>& headerView() const { return headerView_; }
    const std::shared_ptr<dispatch::Queue>& dispatchQueue() const { return dispatchQueue_; }

    // --- The table (one section)
    long tableViewNumberOfRowsInSection(ui::TableView& tableView, long section) override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    // A row cell gets its item and display information; any other cell is left alone.
    void updateAbstractCell(const ui::TableViewCellPtr& cell, const ui::IndexPath& withIndexPath,
                            ui::TableView& inTableView);

    // --- The carousel: a tapped picture opens its item from the screen.
    void imageScrollView(ui::View& imageScrollView, const AbstractPtr& didSelectAbstract) override;
    void initHeaderView();
    void configureTableHeaderView();

private:
    enum class Change { Replace, Append };
    // Measures the page (on the queue from system 6.0, at once before it) and applies it.
    void update(AbstractList abstracts, DataSourceCompleteBlock complete, Change change);
    void apply(const AbstractList& abstracts, std::optional<DisplayInfoTable> infos, Change change);
    // Empties the lists without touching the pages in measurement (a replacing page's own first step).
    void clearRows();
    std::shared_ptr<DataSource> sharedSelf();

    DisplayInfoTable cellDisplayInfoForAbstracts_;
    AbstractList focusArray_;
    std::shared_ptr<ui::View> headerView_;
    AbstractList cellDataArray_;
    std::shared_ptr<dispatch::Queue> dispatchQueue_;
    bool hasHeaderView_ = false;
    bool isNextCollectionPage_ = false;
    AbstractList abstractArray_;
    ChannelPtr currentChannel_;
    std::weak_ptr<ui::ViewController> viewController_;
    DataSourceCompleteBlock complete_;
    AbstractList originalAbstracts_;
    ns::Array indexes_;
    std::weak_ptr<ui::TableView> tableView_;
    // Counts the clears (main thread); a page measured for an earlier count is not applied.
    unsigned long generation_ = 0;
};

using DataSourcePtr = std::shared_ptr<DataSource>;
