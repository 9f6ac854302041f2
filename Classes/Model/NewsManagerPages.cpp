// Channel pages and the article table: how a list screen gets one page of a channel's items, from DQ_Articles
// when the store holds the page, else from the server.

#include <algorithm>

#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Core/RequestEnvelope.h"
#include "Core/ServerAPI.h"
#include "Foundation/Bundle.h"
#include "Foundation/Date.h"
#include "Model/AbstractsParser.h"
#include "Model/AccountIdentity.h"
#include "Model/CacheManager.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Utility/DataBase/HXDataBase.h"
#include "Utility/DataBase/SqliteConnection.h"
#include "Utility/DataBase/SqliteDatabaseOnThread.h"
#include "Utility/DataBase/SqliteResultSet.h"

namespace {

// Wraps each item as a value for a notification's list, one per item and in the same order, so
// observers see the items as the page holds them.
ns::Array valuesOf(const NewsManager::AbstractList& items) {
    ns::Array values;
    values.reserve(items.size());
    for (const AbstractPtr& item : items) {
        values.push_back(ns::Value(item));
    }
    return values;
}

// Posts through the core under `name` with `status`, for example 200 with the list or a failed
// request's HTTP status, and `userInfo` wrapped as one value.
void notify(const char* name, int status, const ns::Dictionary& userInfo) {
    CoreDunMar::sharedCore()->notifyUIWithNotifyName(name, status, ns::Value(userInfo));
}

// The database handle that every *FromDB and *ToDB method here uses.
std::shared_ptr<SqliteDatabaseOnThread> sharedConnection() {
    return HXDataBase::sharedDataBase()->database();
}

// Rows of one page, archived before the database queue is entered so the queue is held only for the writes.
struct PageRow {
    std::string abstractId;
    ns::Data archive;
};

// Skips an item that is null, has no id, or whose archive fails. `kept` is only appended to, and
// only for an item that got a row, so it lists exactly the items a successful write stores, in
// their order.
std::vector<PageRow> rowsOf(const NewsManager::AbstractList& items, NewsManager::AbstractList& kept) {
    std::vector<PageRow> rows;
    rows.reserve(items.size());
    for (const AbstractPtr& item : items) {
        if (!item || !item->abstractId()) {
            continue;
        }
        auto archive = CacheManager::saveObjectAsData(ns::Value(item));
        if (!archive) {
            continue;
        }
        rows.push_back({*item->abstractId(), std::move(*archive)});
        kept.push_back(item);
    }
    return rows;
}

// cId holds the prefixed store id from cIdForChannel, not the channel's bare cId. Zorder holds the
// page number.
const std::string kInsertRow = std::string("INSERT INTO ") + kArticlesTableName +
                               " (cId, Id, AbstractDetail, Zorder, ZTimeStamp) VALUES (?, ?, ?, ?, ?)";
// Removes every page of one store id at once, because pages differ only by Zorder.
const std::string kDeleteChannel = std::string("DELETE FROM ") + kArticlesTableName + " WHERE cId = ?";

// All rows get the same Zorder and the same timestamp. The loop stops at the first insert that
// fails and answers false, which fails the caller's transaction. An empty list answers true.
bool insertRows(SqliteConnection& connection, const std::vector<PageRow>& rows, const std::string& storeId,
                int zorder) {
    const ns::Date now = ns::Date::now();
    for (const PageRow& row : rows) {
        if (!connection.executeUpdate(kInsertRow, {storeId, row.abstractId, row.archive, zorder, now})) {
            return false;
        }
    }
    return true;
}

// The items stored under the channel from `zorder` on, in one transaction; when `replacingChannel`, the
// channel's stored rows go in the same transaction, so a reader never finds the channel half written and a
// failed write keeps the old rows. Answers the items stored, none when the write failed.
NewsManager::AbstractList storePageRows(const NewsManager::AbstractList& items, const ChannelPtr& channel,
                                        int zorder, bool replacingChannel,
                                        const std::shared_ptr<SqliteDatabaseOnThread>& toDB) {
    NewsManager::AbstractList kept;
    if (!channel || !toDB) {
        return kept;
    }
    // For example, a plain channel with cId "7" is stored as "news_7", and a subject channel with
    // cId "7" as "subject_7".
    const std::string storeId = NewsManager::cIdForChannel(channel);
    // Archiving runs here, outside the transaction.
    const std::vector<PageRow> rows = rowsOf(items, kept);
    const bool stored = toDB->inTransaction([&](SqliteConnection& connection) {
        if (replacingChannel && !connection.executeUpdate(kDeleteChannel, {storeId})) {
            return false;
        }
        return insertRows(connection, rows, storeId, zorder);
    });
    // A failed transaction answers an empty list even when rows were archived, so a caller cannot
    // tell a failed write from an empty page.
    return stored ? kept : NewsManager::AbstractList{};
}

}  // namespace

// Runs entirely on news_queue, and every answer arrives as a kGetAbstractsList notification. A
// null channel returns with no notification at all. When the store has no rows for the page, or
// `shouldRefresh` is set, the page is requested from the server at priority 0.
void NewsManager::getAbstractsListWithChannel(const ChannelPtr& channel,
                                              const std::optional<std::string>& lastCursor, int withPage,
                                              int withPageSize, bool shouldRefresh) {
    auto self = sharedSelf();
    news_queue()->async([self, channel, lastCursor, withPage, withPageSize, shouldRefresh] {
        if (!channel) {
            return;
        }
        if (!shouldRefresh) {
            AbstractList stored = self->getAbstractsWithChannelFromDB(channel, withPage, withPageSize);
            if (!stored.empty()) {
                // A stored page is served whole, however many rows it has; nothing is fetched.
                notify(kGetAbstractsList_Notification, 200,
                       ns::Dictionary{{kFutherKeyPage, std::to_string(withPage)},
                                      {futherKey_Channel, ns::Value(channel)},
                                      {receive_result, data_correct},
                                      {futherKey_AbstractsList, ns::Value(valuesOf(stored))}});
                return;
            }
        }
        // A SubjectChannel takes the subject request. Every other channel takes the plain list
        // request.
        if (auto subject = std::dynamic_pointer_cast<SubjectChannel>(channel)) {
            self->getSubjectAbstractsWithChannelFromNet(subject, lastCursor, withPage, withPageSize, 0);
        } else {
            self->getAbstractsListWithChannelFromNet(channel, lastCursor, withPage, withPageSize, 0);
        }
    });
}

// Must be called on news_queue_, which the assertion checks.
NewsManager::AbstractList NewsManager::getAbstractsWithChannelFromDB(const ChannelPtr& channel, int withPage,
                                                                     int withPageSize) {
    DISPATCH_ASSERT_ON_QUEUE(news_queue_);
    return getAbstractsWithChannel(channel, withPage, withPageSize, sharedConnection());
}

// Reads only the rows whose Zorder equals `withPage`. `withPageSize` does not limit the rows and
// only sizes the set of ids already seen.
NewsManager::AbstractList NewsManager::getAbstractsWithChannel(
    const ChannelPtr& channel, int withPage, int withPageSize,
    const std::shared_ptr<SqliteDatabaseOnThread>& fromDB) {
    AbstractList items;
    if (!channel || !fromDB) {
        return items;
    }
    auto rows =
        fromDB->executeQuery(std::string("SELECT AbstractDetail,Id,Zorder FROM ") + kArticlesTableName +
                                 " WHERE cId = ? AND Zorder = ? ORDER BY Id DESC",
                             {cIdForChannel(channel), withPage});
    if (!rows) {
        return items;
    }
    // A page stored twice holds each item twice; the first row wins.
    AbstractIdSet seen(static_cast<std::size_t>(std::max(withPageSize, 0)));
    while (rows->next()) {
        // A row whose archive cannot be rebuilt, and a second row with an id already seen, are
        // both dropped.
        AbstractPtr item = createAbstract(*rows);
        if (item && seen.insert(*item)) items.push_back(std::move(item));
    }
    rows->close();
    return items;
}

// The type field is sent only when the channel has a cId. With no cursor, the first-page cursor is
// sent. The channel, page and page size are echoed through `futherInfo` so the reply handler knows
// where to store the page.
NewsManager::WrapperPtr NewsManager::getAbstractsListWithChannelFromNet(
    const ChannelPtr& channel, const std::optional<std::string>& lastCursor, int withPage, int withPageSize,
    long requestPriority) {
    if (!channel) {
        return nullptr;
    }
    ns::Dictionary fields;
    if (auto cId = channel->cId()) {
        fields.set(ServerAPI::kFieldType, *cId);
    }
    fields.set(ServerAPI::kFieldPageSize, std::to_string(withPageSize));
    fields.set(ServerAPI::kFieldCursor, lastCursor.value_or(ServerAPI::kFirstPageCursor));
    ns::Dictionary futherInfo{{futherKey_Channel, ns::Value(channel)},
                              {kFutherKeyPage, std::to_string(withPage)},
                              {futherKey_PageSize, std::to_string(withPageSize)}};
    return sendPageRequest(ServerAPI::kArticleListPath, std::move(fields), std::move(futherInfo),
                           requestKeyForChannel(channel), requestPriority,
                           &NewsManager::receiveAbstractListFromNet);
}

// For example, the prefix plus "7". A null channel, or one without a cId, yields the bare prefix,
// so all such channels share one request key.
std::string NewsManager::requestKeyForChannel(const ChannelPtr& channel) const {
    return std::string(kRequestKeyChannelPrefix) + (channel ? channel->cId().value_or("") : "");
}

// Adds the user id and, when the bundle has one, the app's short version. Wraps the fields in the
// request envelope and registers the wrapper with the core under `requestKey`. Both outcomes
// remove the request from the core under that key once the reply has been handled.
NewsManager::WrapperPtr NewsManager::sendPageRequest(
    const std::string& path, ns::Dictionary fields, ns::Dictionary futherInfo, const std::string& requestKey,
    long requestPriority, void (NewsManager::*receive)(const ns::Value&, ns::Dictionary)) {
    fields.set(ServerAPI::kFieldUserId, AccountIdentity::uid());
    if (auto version = ns::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString").text()) {
        fields.set(ServerAPI::kFieldFrom, *version);
    }
    const ns::Dictionary parameters = RequestEnvelope::parametersWithFields(fields);

    // The blocks reach the manager without keeping it alive; it lives for the process anyway.
    std::weak_ptr<NewsManager> weakSelf = sharedSelf();
    auto success = [weakSelf, futherInfo, requestKey, receive](const WrapperPtr& wrapper,
                                                               const ns::Value& reply) {
        ns::Dictionary info = futherInfo;
        // Records the raw body's length, or 0 when the wrapper or the body is absent, before the
        // reply is handed to `receive`.
        const auto body = wrapper ? wrapper->responseData() : std::nullopt;
        info.set(kFutherKeyContentLength, static_cast<unsigned long>(body ? body->size() : 0));
        if (auto self = weakSelf.lock()) {
            ((*self).*receive)(reply, std::move(info));
        }
        CoreDunMar::sharedCore()->removeRequestForKey(requestKey, wrapper);
    };
    // A failure posts the caller's `futherInfo` unchanged, with no receive_result. Its status is
    // the HTTP status code, or 0 when there was no response.
    auto failure = [futherInfo, requestKey](const WrapperPtr& wrapper, const ns::Error&) {
        const auto response = wrapper ? wrapper->response() : nullptr;
        const int status = response ? static_cast<int>(response->statusCode()) : 0;
        notify(kGetAbstractsList_Notification, status, futherInfo);
        CoreDunMar::sharedCore()->removeRequestForKey(requestKey, wrapper);
    };
    auto wrapper = HXNewsNetworkClientWithBaseURL::sharedClient()->getPath(
        path, ns::Value(parameters), requestPriority, std::move(success), std::move(failure), true);
    CoreDunMar::sharedCore()->setRequest(wrapper, requestKey);
    return wrapper;
}

// A reply the parser flags as malformed is reported as data_error, whatever items it yielded.
void NewsManager::receiveAbstractListFromNet(const ns::Value& reply, ns::Dictionary futherInfo) {
    handlePageReply(reply, std::move(futherInfo), [](const ns::Value& json, AbstractList& items) {
        AbstractsParser parser;
        items = parser.parseAbstractListWithDict(json);
        return !parser.hasError();
    });
}

// Always posts with status 200, and the receive_result tells the cases apart. A malformed reply
// yields data_error and stores nothing. An empty, well-formed reply yields no_news but is still
// stored, so an empty page 1 deletes every stored page of the channel. Otherwise the result is
// data_correct and the items are attached.
void NewsManager::handlePageReply(const ns::Value& reply, ns::Dictionary futherInfo,
                                  const std::function<bool(const ns::Value&, AbstractList&)>& parse) {
    AbstractList items;
    const bool wellFormed = parse(reply, items);
    ns::Dictionary userInfo = std::move(futherInfo);
    // The page travels as text in `futherInfo` and is read back as a number, for example "2"
    // becomes 2.
    const int page = userInfo[kFutherKeyPage].intValue();
    if (!wellFormed) {
        userInfo.set(receive_result, data_error);
    } else {
        const int pageSize = userInfo[futherKey_PageSize].intValue();
        const ChannelPtr channel = userInfo[futherKey_Channel].objectAs<Channel>();
        // Queued before the post, so a read an observer queues on news_queue in answer sees this page.
        auto self = sharedSelf();
        news_queue()->async([self, items, channel, page, pageSize] {
            self->setAbstractsToDB(items, channel, page, pageSize);
        });
        if (items.empty()) {
            userInfo.set(receive_result, no_news);
        } else {
            userInfo.set(receive_result, data_correct);
            // Only a non-empty first page moves the channel's last refresh date.
            if (page == 1 && channel) {
                channel->setLastRefreshDate(ns::Date::now());
            }
            userInfo.set(futherKey_AbstractsList, ns::Value(valuesOf(items)));
        }
    }
    notify(kGetAbstractsList_Notification, 200, userInfo);
}

// Must be called on news_queue_, which the assertion checks.
NewsManager::AbstractList NewsManager::setAbstractsToDB(const AbstractList& items, const ChannelPtr& channel,
                                                        int withPage, int withPageSize) {
    DISPATCH_ASSERT_ON_QUEUE(news_queue_);
    return setAbstracts(items, channel, withPage, withPageSize, sharedConnection());
}

// `withPageSize` is ignored. For example, storing page 3 twice keeps both copies under Zorder 3,
// and the reader's duplicate check shows each item once. Page 1 clears the copies.
NewsManager::AbstractList NewsManager::setAbstracts(const AbstractList& items, const ChannelPtr& channel,
                                                    int withPage, int /*withPageSize*/,
                                                    const std::shared_ptr<SqliteDatabaseOnThread>& toDB) {
    // Page 1 replaces every stored page of the channel.
    return storePageRows(items, channel, withPage, withPage == 1, toDB);
}

// Never deletes rows. Every item gets the single Zorder `withStartAscZorder`, not increasing
// values.
NewsManager::AbstractList NewsManager::insertAbstracts(const AbstractList& items, const ChannelPtr& channel,
                                                       int withStartAscZorder,
                                                       const std::shared_ptr<SqliteDatabaseOnThread>& toDB) {
    return storePageRows(items, channel, withStartAscZorder, false, toDB);
}

// Writes on the caller's connection, so it joins whatever transaction that connection is in.
// Answers false when the item is null, has no id, or cannot be archived.
bool NewsManager::insertAbstract(const AbstractPtr& item, const std::string& withCID, int withZorder,
                                 SqliteConnection& toDB) {
    AbstractList kept;
    const std::vector<PageRow> rows = rowsOf({item}, kept);
    return !rows.empty() && insertRows(toDB, rows, withCID, withZorder);
}

// Matches cId exactly as given, so `channelId` must be in the prefixed form that cIdForChannel
// yields. Runs outside any transaction, and its outcome is discarded.
void NewsManager::deleteAllAbstractsWithChannelId(const std::string& channelId,
                                                  const std::shared_ptr<SqliteDatabaseOnThread>& toDB) {
    if (toDB) {
        toDB->executeUpdate(kDeleteChannel, {channelId});
    }
}

// For example, "subject_7" or "news_7". A null channel gives "news_", and a channel with no cId
// gives its bare prefix.
std::string NewsManager::cIdForChannel(const ChannelPtr& channel) {
    if (!channel) {
        return "news_";
    }
    const char* prefix = SubjectChannel::isSubjectChannel(channel.get()) ? "subject_" : "news_";
    return prefix + channel->cId().value_or("");
}

AbstractPtr NewsManager::createAbstract(const SqliteResultSet& row) {
    // A row without a readable archive is left out: an item rebuilt from its id alone would show as an empty
    // row.
    // The archive is read where SQLite holds it, not from a copy.
    return CacheManager::loadAbstractData(row.blobForColumnIndex(row.columnIndexForName("AbstractDetail")));
}

// No queue check is made here, unlike getAbstractsWithChannelFromDB.
void NewsManager::deleteAllAbstractsWithChannelIdToDB(const std::string& channelId) {
    deleteAllAbstractsWithChannelId(channelId, sharedConnection());
}

// Deletes each item by store id and item id in one transaction, and skips items without an id. A
// failed delete is ignored: the transaction always answers true.
void NewsManager::deleteAbstractsWithAbstractArrayToDB(const AbstractList& items,
                                                       const std::string& withChannelId) {
    auto db = sharedConnection();
    if (!db) {
        return;
    }
    db->inTransaction([&](SqliteConnection& connection) {
        for (const AbstractPtr& item : items) {
            if (item && item->abstractId()) {
                connection.executeUpdate(
                    std::string("DELETE FROM ") + kArticlesTableName + " WHERE cId = ? AND Id = ?",
                    {withChannelId, *item->abstractId()});
            }
        }
        return true;
    });
}

// A failed insert fails the whole transaction, and no outcome reaches the caller.
void NewsManager::insertAbstractToDB(const AbstractPtr& item, const std::string& withCID, int withZorder) {
    auto db = sharedConnection();
    if (db) {
        db->inTransaction([&](SqliteConnection& connection) {
            return insertAbstract(item, withCID, withZorder, connection);
        });
    }
}

// Uses the same store path as insertAbstracts, on the shared handle, with no queue check.
NewsManager::AbstractList NewsManager::insertAbstractsToDB(const AbstractList& items,
                                                           const ChannelPtr& withChannel,
                                                           int withStartAscZorder) {
    return insertAbstracts(items, withChannel, withStartAscZorder, sharedConnection());
}
