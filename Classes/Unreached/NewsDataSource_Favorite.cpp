/*
 * Wraps kept favourite records as data-source items and serves their rows. itemsForFavorites wraps
 * each record in a FavoriteNewsItem, and favoriteOfItem unwraps one again. Row cells come from the
 * base data source, and each FavoriteNewsCell gets the table's superview as its delegate.
 */
#include "NewsDataSource_Favorite.h"

#include "Foundation/Thread.h"
#include "UIKit/TableView.h"
#include "Unreached/FavoriteNewsCell.h"

NewsDataSource_Favorite::NewsDataSource_Favorite() {
    // Done once per data source, at construction, before the base class is asked for any row.
    FavoriteNewsCell::registerCellClass();
}

DataSource::AbstractList NewsDataSource_Favorite::itemsForFavorites(const FavoriteList& favorites) {
    AbstractList items;
    items.reserve(favorites.size());
    // One item per record, in the same order; an empty list gives an empty item list.
    for (const auto& favorite : favorites) items.push_back(std::make_shared<FavoriteNewsItem>(favorite));
    return items;
}

std::shared_ptr<FavoriteAbstract> NewsDataSource_Favorite::favoriteOfItem(const AbstractPtr& item) {
    auto row = std::dynamic_pointer_cast<FavoriteNewsItem>(item);
    // Any item that is not a FavoriteNewsItem fails the cast and gives nullptr.
    return row ? row->favorite() : nullptr;
}

DataSourceDisplayInfoPtr NewsDataSource_Favorite::cellDisplayInfoForAbstract(
    const AbstractPtr& abstract) const {
    return FavoriteNewsCell::cellDisplayInfoWithAbstract(abstract);
}

ui::TableViewCellPtr NewsDataSource_Favorite::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
    NS_ASSERT_MAIN_THREAD();
    auto cell = DataSource::tableViewCellForRowAtIndexPath(tableView, indexPath);
    // Other cells pass through untouched; a superview that is not a FavoriteNewsCellDelegate makes
    // the cast null, so the cell's delegate is set to null.
    if (auto row = std::dynamic_pointer_cast<FavoriteNewsCell>(cell)) {
        // The view holding the table answers the rows.
        if (auto holder = tableView.superview())
            row->setFavoriteDelegate(std::dynamic_pointer_cast<FavoriteNewsCellDelegate>(holder));
    }
    return cell;
}

void NewsDataSource_Favorite::deleteFavoriteWithIndexPath(const ui::IndexPath& indexPath) {
    NS_ASSERT_MAIN_THREAD();
    // Only the row is used; the section of the index path is ignored.
    deleteAbstractAtIndex(indexPath.row);
}
