#pragma once
// NewsDataSource_Favorite: the favourites list's data source. Each kept record travels as a FavoriteNewsItem;
// its rows are FavoriteNewsCells whose delegate is the favourites view holding the table. Main thread but for
// the display information, worked out on the data source's queue; debug builds check the main-thread entry
// points.

#include <memory>
#include <string>
#include <vector>

#include "Model/DataSource.h"
#include "Model/FavoriteAbstract.h"

class NewsDataSource_Favorite : public DataSource {
public:
    NewsDataSource_Favorite();
    std::string className() const override { return "NewsDataSource_Favorite"; }

    using FavoriteList = std::vector<std::shared_ptr<FavoriteAbstract>>;
    // The records as the data source's items.
    static AbstractList itemsForFavorites(const FavoriteList& favorites);
    // The kept record of an item of this data source; none for any other item.
    static std::shared_ptr<FavoriteAbstract> favoriteOfItem(const AbstractPtr& item);

    DataSourceDisplayInfoPtr cellDisplayInfoForAbstract(const AbstractPtr& abstract) const override;
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                        const ui::IndexPath& indexPath) override;
    // An index beyond the list changes nothing.
    void deleteFavoriteWithIndexPath(const ui::IndexPath& indexPath);
};
