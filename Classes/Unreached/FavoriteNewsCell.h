#pragma once
// FavoriteNewsCell: a row of the framework's second favourites list: the item's title, a mark for video and
// study items, the time it was kept, a hairline. Beside the row view it keeps an edit badge at its left edge
// (edit mode; a tap asks for the row's delete label) and a red "删除" label that the row view uncovers when
// it slides 66 points left (a tap asks to delete the row). Its four swipe recognisers report to the delegate,
// which holds the list's state and decides. The row's height and title frame are worked out ahead, off the
// main thread, by cellDisplayInfoWithAbstract.
//
// One content offset is shared by every favourites row: 0 outside edit mode, 32 in it; rows laid out afresh
// read it. Main thread, but for the display information.

#include <memory>
#include <string>

#include "Content/CellDisplayInfo.h"
#include "Content/NewsBaseCell.h"
#include "Model/FavoriteAbstract.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/SwipeGestureRecognizer.h"

class FavoriteNewsCell;

// A favourite as a row item: the data sources hold items, so each kept record travels in one of these.
class FavoriteNewsItem : public Abstract {
public:
    explicit FavoriteNewsItem(std::shared_ptr<FavoriteAbstract> favorite);
    std::string className() const override { return "FavoriteNewsItem"; }
    const std::shared_ptr<FavoriteAbstract>& favorite() const { return favorite_; }

private:
    std::shared_ptr<FavoriteAbstract> favorite_;
};

class FavoriteNewsCellDelegate {
public:
    virtual ~FavoriteNewsCellDelegate() = default;
    virtual bool isFavoriteNewsViewCell() = 0;
    virtual bool isOnEditeOrDeleteState() = 0;
    virtual void swipLeftshouldBegin(FavoriteNewsCell& cell) = 0;
    virtual bool swipRigthshouldBegin(FavoriteNewsCell& cell) = 0;
    virtual void swipGestureEnd() = 0;
    virtual void editCell(FavoriteNewsCell& cell) = 0;
    virtual void deleteCell(FavoriteNewsCell& cell) = 0;
};

class FavoriteCellDisplayInfo : public CellDisplayInfo {
public:
    std::string className() const override { return "FavoriteCellDisplayInfo"; }
};

// The row view: title, mark and date.
class NewsCollectionContentView : public ui::View {
public:
    explicit NewsCollectionContentView(const ui::Rect& frame);
    std::string className() const override { return "NewsCollectionContentView"; }

    void setDisplayInfo(std::shared_ptr<FavoriteCellDisplayInfo> info) { displayInfo_ = std::move(info); }
    void reloadViews(const AbstractPtr& abstract);
    // Where the date starts: 20, or 10 past the mark when it shows.
    double markImageViewMaxX() const;
    void update() {}

    const std::shared_ptr<ui::Label>& mytitleLabel() const { return mytitleLabel_; }
    const std::shared_ptr<ui::Label>& publicDateLabel() const { return publicDateLabel_; }
    const std::shared_ptr<ui::ImageView>& markImageView() const { return markImageView_; }

private:
    std::shared_ptr<FavoriteCellDisplayInfo> displayInfo_;
    std::shared_ptr<ui::Label> mytitleLabel_;
    std::shared_ptr<ui::Label> publicDateLabel_;
    std::shared_ptr<ui::ImageView> markImageView_;
};

class FavoriteNewsCell : public NewsBaseCell {
public:
    FavoriteNewsCell(long style, const std::string& reuseIdentifier);
    std::string className() const override { return "FavoriteNewsCell"; }

    // Safe off the main thread.
    static std::shared_ptr<FavoriteCellDisplayInfo> cellDisplayInfoWithAbstract(const AbstractPtr& abstract);
    static std::shared_ptr<FavoriteCellDisplayInfo> cellDisplayInfo(
        const std::shared_ptr<FavoriteAbstract>& item);
    static void setContentViewOffset(double offset);
    static double contentViewOffset();
    // Makes the class known to the data sources by name; once per process.
    static void registerCellClass();

    void updateWithAbstract(const AbstractPtr& abstract,
                            const DataSourceDisplayInfoPtr& cellDisplayInfo) override;
    const AbstractPtr& item() const { return item_; }
    const std::shared_ptr<FavoriteCellDisplayInfo>& displayInfo() const { return displayInfo_; }
    const std::shared_ptr<NewsCollectionContentView>& cellContentView() const { return rowView_; }
    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
    std::shared_ptr<FavoriteNewsCellDelegate> favoriteDelegate() const { return favoriteDelegate_.lock(); }
    void setFavoriteDelegate(std::weak_ptr<FavoriteNewsCellDelegate> delegate) {
        favoriteDelegate_ = std::move(delegate);
    }

    // --- Highlight
    void showHighlighted(bool highlighted);
    const std::shared_ptr<ui::View>& hilightedView() const { return hilightedView_; }
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;

    // --- Edit badge (tag 300; 301 while it is being removed)
    void showEditButton();
    void showEditButtonWithOutAnimation();
    void removeEditButton();
    void removeEditButtonWithOutAnimation();
    void editImageViewClicked();

    // --- Delete label (tag 200); the label and the sliding row are the given cell's, the badge the
    // receiver's.
    void showDeleteButton(FavoriteNewsCell& cell);
    void hideDeleteButton(FavoriteNewsCell& cell);
    void hideDeleteButtonNOanimation();
    void deleteItem();
    bool checkUIIsOnEditOrDeletesState() const;

    // --- Swipes. The recognisers' delegate is a small arbiter of the cell's rather than the cell itself: a
    // view is asked gestureRecognizerShouldBegin for its own recognisers too, under the same name, and a left
    // swipe must reach the list once.
    bool swipeShouldBegin(ui::GestureRecognizer& recognizer);
    void swipLeft(ui::GestureRecognizer& recognizer);
    void swipRight(ui::GestureRecognizer& recognizer);
    void swipLeftshouldBegin();
    bool swipRigthshouldBegin();

    static constexpr long kDeleteLabelTag = 200;
    static constexpr long kEditBadgeTag = 300;
    static constexpr long kRemovedBadgeTag = 301;
    static constexpr double kEditOffset = 32;
    static constexpr double kDeleteWidth = 66;
    static constexpr double kBadgeWidth = 46;
    static constexpr double kSlideSeconds = 0.3;

private:
    void setUpOnce();
    void updateContentViewData();
    std::shared_ptr<ui::ImageView> makeBadge(const ui::Rect& frame);
    double rowHeight() const;

    class SwipeArbiter;
    std::shared_ptr<SwipeArbiter> arbiter_;
    bool setUp_ = false;
    AbstractPtr item_;
    std::shared_ptr<FavoriteCellDisplayInfo> displayInfo_;
    std::shared_ptr<NewsCollectionContentView> rowView_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::View> hilightedView_;
    std::weak_ptr<FavoriteNewsCellDelegate> favoriteDelegate_;
};
