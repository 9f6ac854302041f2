#pragma once
// FavoriteNewsView: the table of the framework's second favourites screen, newest first. A tap opens a row; a
// left swipe on a still table uncovers the row's "删除" label, which deletes the favourite from the store and
// the row; edit mode puts a badge on every row that uncovers its label. Two flags make four states:
//
//     state                     edit  delete  table scrolls  own pan   swipe-back
//     plain                     NO    NO      yes            off       allowed
//     swipe-delete              NO    YES     no             on        blocked
//     edit                      YES   NO      yes            on        blocked
//     edit with a delete label  YES   YES     no             on        blocked
//
// The last two columns follow the flags only when changePanValidState runs (after a plain tap, a row swipe,
// and the starts and ends of edit mode and of the delete state). Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Model/FavoriteAbstract.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/ImageView.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/TableView.h"
#include "UIKit/View.h"
#include "Unreached/FavoriteNewsCell.h"

class HXTableView;
class NewsDataSource_Favorite;
class FavoriteNewsView;

class FavoriteNewsViewDelegate {
public:
    virtual ~FavoriteNewsViewDelegate() = default;
    virtual void didSelectWithFavoriteNewsView(FavoriteNewsView& view, const AbstractPtr& abstract) = 0;
    virtual void deleteFavoriteNewsSingletonView() = 0;
    virtual void setPanIsValid(bool valid) = 0;
    virtual void changerightButtonState() = 0;
};

class FavoriteNewsView : public ui::View,
                         public ui::TableViewDelegate,
                         public ui::TableViewRowHeightDelegate,
                         public ui::GestureRecognizerDelegate,
                         public FavoriteNewsCellDelegate {
public:
    using FavoriteList = std::vector<std::shared_ptr<FavoriteAbstract>>;

    explicit FavoriteNewsView(const ui::Rect& frame);
    ~FavoriteNewsView() override;
    // initWithFrame:
    static std::shared_ptr<FavoriteNewsView> create(const ui::Rect& frame);
    std::string className() const override { return "FavoriteNewsView"; }

    void refreshFavoriteNewsView(const std::optional<FavoriteList>& favorites);
    void refresh();
    void startEdit();
    void endEdit();
    void endDeleteStyleIfnecessary();
    void endDeleteStyle();
    bool dataSoureHaveData() const;
    // The data source's records, in row order.
    FavoriteList favoriteAbstractArray() const;
    void showNoneFavoritePrompt(bool show);
    void favoriteViewDidDeleteNews();
    void favoriteNewsEdite(bool editing);

    // --- Table
    double tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                            const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void myTableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath);

    // --- Rows
    bool isFavoriteNewsViewCell() override { return true; }
    bool isOnEditeOrDeleteState() override;
    void swipLeftshouldBegin(FavoriteNewsCell& cell) override;
    bool swipRigthshouldBegin(FavoriteNewsCell& cell) override;
    void swipGestureEnd() override;
    void editCell(FavoriteNewsCell& cell) override;
    void deleteCell(FavoriteNewsCell& cell) override;

    // --- Gestures of the view
    void tapHandler(ui::GestureRecognizer& recognizer);
    void panHandler(ui::GestureRecognizer& recognizer);

    const std::shared_ptr<HXTableView>& newsTableView() const { return newsTableView_; }
    const std::shared_ptr<NewsDataSource_Favorite>& datasource() const { return datasource_; }
    std::shared_ptr<FavoriteNewsViewDelegate> favoriteNewsViewDelegate() const { return delegate_.lock(); }
    void setFavoriteNewsViewDelegate(std::weak_ptr<FavoriteNewsViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    bool onEditeState() const { return onEditeState_; }
    bool onDeleteState() const { return onDeleteState_; }
    long editingIndex() const { return editingIndex_; }
    const std::shared_ptr<ui::ImageView>& defaultNoDataImageView() const { return defaultNoDataImageView_; }
    bool tableviewShowed() const { return tableviewShowed_; }
    void setTableviewShowed(bool showed) { tableviewShowed_ = showed; }
    const std::shared_ptr<ui::PanGestureRecognizer>& ownPan() const { return mypan_; }

private:
    void init();
    void changePanValidState();
    void addPan();
    void removePan();
    void showDeleteButtonOnCell(FavoriteNewsCell& cell);
    void hiddenDeleteButtonOnCell();
    void showDefaultNoDataImageView();
    void hiddenDefaultNoDataImageView();
    void setTableScrolls(bool scrolls);
    bool tableIsStill() const;
    std::shared_ptr<FavoriteNewsCell> cellAt(long row) const;
    std::shared_ptr<FavoriteNewsCell> cellAtPoint(const ui::Point& point,
                                                  std::optional<ui::IndexPath>* path) const;
    void tellChangeRightButton();

    std::shared_ptr<HXTableView> newsTableView_;
    std::shared_ptr<NewsDataSource_Favorite> datasource_;
    FavoriteList favoriteAbstractArray_;
    std::weak_ptr<FavoriteNewsViewDelegate> delegate_;
    bool onDeleteState_ = false;
    bool onEditeState_ = false;
    bool panBeginOncell_ = false;
    long editingIndex_ = 0;
    std::shared_ptr<ui::PanGestureRecognizer> mypan_;
    bool tableviewShowed_ = false;
    std::shared_ptr<ui::ImageView> defaultNoDataImageView_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
