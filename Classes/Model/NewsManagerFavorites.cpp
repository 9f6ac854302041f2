// Favourites: the items the user kept (DQ_Favorites), newest first, and the image records kept in the same
// table (rows holding only a url; nothing in the app uses them). A favourite is added by one task on
// news_queue that looks first, so two quick taps keep one row.

#include "Core/CoreDunMar.h"
#include "Foundation/Log.h"
#include "Model/NewsManager.h"
#include "Model/NewsManagerTables.h"
#include "Model/NotificationVocabulary.h"

using NewsManagerTables::bound;

namespace {

// The rows of a favourites type; an unknown type has none. Ids of picture items contain "hdpic"; rows
// without an id (image records among them) belong to no type.
std::optional<std::string> statementForType(int type) {
    // Each known type picks one SQL filter; any other type is answered with no statement at all.
    const char* filter = nullptr;
    switch (type) {
        case kFavoriteTypeNews:
            // An id such as "x_hdpic_7" goes to pictures, any other id to news. A row with a null
            // articleId matches neither like test in SQL, so image records never appear.
            filter = "articleId not like '%hdpic%'";
            break;
        case kFavoriteTypePictures:
            filter = "articleId like '%hdpic%'";
            break;
        case kFavoriteTypeAll:
            // "All" means every row with an id, which leaves out the url-only image records.
            filter = "articleId not null";
            break;
        default:
            return std::nullopt;
    }
    // The filter runs in the inner select, and the outer select orders the result newest first.
    return std::string("select * from (select * from ") + kFavoritesTableName + " where " + filter +
           ") order by ZTimeStamp DESC";
}

}  // namespace

bool NewsManager::isFavoriteWithAbstractFromDB(const AbstractPtr& item) {
    // The match is by idOf(item) alone, so any row with that id counts, whatever else it holds.
    return NewsManagerTables::countAboveZero(
        std::string("select count(*) from ") + kFavoritesTableName + " where articleId = ?",
        {bound(idOf(item))});
}

bool NewsManager::setFavoriteWithAbstractToDB(const AbstractPtr& item) {
    // No file name is given, unlike the download tables.
    return NewsManagerTables::insertItem(kFavoritesTableName, item);
}

bool NewsManager::deleteFavoriteWithAbstractFromDB(const AbstractPtr& item) {
    if (!item) {
        return false;
    }
    return NewsManagerTables::update(
        std::string("delete from ") + kFavoritesTableName + " where articleId = ?", {bound(idOf(item))});
}

// Every row goes, image records included.
void NewsManager::clearAllFavoritreFromDB() {
    NewsManagerTables::update(std::string("delete from ") + kFavoritesTableName);
}

std::optional<NewsManager::FavoriteList> NewsManager::executeQuery(const std::string& sql,
                                                                   const ns::Array& values) {
    return NewsManagerTables::favoriteRows(sql, values);
}

std::optional<NewsManager::FavoriteList> NewsManager::getFavoritreAbstractIdsFromDbWith(int type) {
    const auto sql = statementForType(type);
    if (!sql) {
        // An unknown type yields an empty list rather than none, so callers see a successful read
        // with no rows.
        return FavoriteList{};
    }
    return executeQuery(*sql);
}

void NewsManager::receiveFavoriteFromDB(const ns::Value&, const std::optional<ns::Dictionary>& futherInfo) {
    // Without the info dictionary nothing is posted, since the type to read comes from it.
    if (!futherInfo) {
        return;
    }
    const auto rows = getFavoritreAbstractIdsFromDbWith((*futherInfo)[futherKey_FavoriteDataType].intValue());
    // The caller's dictionary is copied, so its keys, the type among them, travel back with the
    // rows.
    ns::Dictionary userInfo = *futherInfo;
    NewsManagerTables::setRowsResult(userInfo, futherKey_FavoriteAbstracts, rows);
    // The code is always 200; success or failure of the read is told by setRowsResult's entries.
    CoreDunMar::sharedCore()->notifyUIWithNotifyName(GetFavoriteData_Notification, 200, ns::Value(userInfo));
}

bool NewsManager::isFavoriteWithAbstract(const AbstractPtr& item) {
    return news_queue()->sync([this, &item] { return isFavoriteWithAbstractFromDB(item); });
}

bool NewsManager::setFavoriteWithAbstract(const AbstractPtr& item) {
    if (!item) {
        return false;
    }
    // Look-up and insert run as one news_queue task, so a second tap finds the row and returns
    // true without a duplicate.
    const bool kept = news_queue()->sync(
        [this, &item] { return isFavoriteWithAbstractFromDB(item) || setFavoriteWithAbstractToDB(item); });
    // Only a failed insert is logged; an item already kept is not.
    if (!kept) ns::log("favourite " + item->abstractId().value_or("without id") + " not stored");
    return kept;
}

bool NewsManager::deleteFavoriteWithAbstract(const AbstractPtr& item) {
    return news_queue()->sync([this, &item] { return deleteFavoriteWithAbstractFromDB(item); });
}

void NewsManager::getFavoriteAbstractsWithType(int type) {
    auto self = sharedSelf();
    news_queue()->async([self, type] {
        // The type travels inside the dictionary that receiveFavoriteFromDB reads back and returns
        // to the UI.
        self->receiveFavoriteFromDB(ns::Value(), ns::Dictionary{{futherKey_FavoriteDataType, type}});
    });
}

void NewsManager::clearAllFavoritre() {
    auto self = sharedSelf();
    news_queue()->async([self] { self->clearAllFavoritreFromDB(); });
}

bool NewsManager::isUrlRecordExistsFor(const Text& url) {
    // Image records are matched by url only, in the same table as the favourites.
    return NewsManagerTables::countAboveZero(
        std::string("select count(*) from ") + kFavoritesTableName + " where url = ?", {bound(url)});
}

void NewsManager::insertUrlRecordFor(const Text& url) {
    // A missing url writes nothing. The row gets only its url, so it has no articleId and stays
    // out of every favourites type.
    if (url) {
        NewsManagerTables::update(std::string("insert into ") + kFavoritesTableName + " (url) values(?)",
                                  {*url});
    }
}

void NewsManager::clearAllUrlRecordsForUrls() {
    // Every row with a url set is removed.
    NewsManagerTables::update(std::string("delete from ") + kFavoritesTableName + " where url not null");
}

bool NewsManager::isImageSavedForUrl(const Text& url) {
    // This blocks the caller until news_queue has run the count.
    return news_queue()->sync([this, &url] { return isUrlRecordExistsFor(url); });
}

void NewsManager::recordImageForUrl(const Text& url) {
    auto self = sharedSelf();
    // The url is captured by value, and a shared pointer keeps the manager alive until the insert
    // runs.
    news_queue()->async([self, url] { self->insertUrlRecordFor(url); });
}

void NewsManager::clearAllImageRecords() {
    auto self = sharedSelf();
    news_queue()->async([self] { self->clearAllUrlRecordsForUrls(); });
}
