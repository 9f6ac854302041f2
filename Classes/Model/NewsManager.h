#pragma once
// NewsManager: the one data manager. Screens ask it for content; it sends the server's content requests
// through the shared API client, registers each under a request key with CoreDunMar, parses the reply on a
// global queue, stores what it keeps on its own serial queue (news_queue) and announces every outcome with a
// result notification that CoreDunMar posts on the main thread. It keeps no state of its own beyond the
// queue: what it knows lives in the database, the archives and the objects it hands out.
//
// Its operations are grouped by topic, one source file each: NewsManager.cpp (creation, the item factory, the
// front ends and the sample data), NewsManagerPages.cpp (channel pages and the article table) and
// NewsManagerSubjectPages.cpp (the pages of a study category, cached in the same table).
//
// Threads: the page operations return at once and do their work on news_queue; requests are built and sent on
// the caller's thread (the news queue after a miss in the store); result blocks run on the default global
// queue, where the reply is parsed; a reply's store is queued on news_queue before its notification is
// posted, so a read that an observer queues on news_queue in answer sees the stored page. An operation that
// answers with a value must not be called from news_queue itself.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Core/CoreDunMarHandler.h"
#include "Core/HXHTTPRequestOperationWrapper.h"
#include "Dispatch/Queue.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Model/Abstract.h"
#include "Model/Channel.h"
#include "Model/SubjectChannel.h"

class SqliteConnection;
class SqliteDatabaseOnThread;
class SqliteResultSet;

inline constexpr const char* kNewsQueueLabel = "com.dunmar.mavelotte.news_queue";
// The table of cached channel pages.
inline constexpr const char* kArticlesTableName = "DQ_Articles";

class NewsManager : public ns::Object, public CoreDunMarHandler {
public:
    using WrapperPtr = HXHTTPRequestOperationWrapper::Ptr;
    using AbstractList = std::vector<AbstractPtr>;

    // Makes news_queue. CoreDunMar makes the one instance by class name.
    NewsManager();
    std::string className() const override { return "NewsManager"; }

    // --- CoreDunMarHandler: nothing to load and nothing to convert.
    void load() override {}
    void updateBeforeLoad(long /*oldVersion*/) override {}

    std::shared_ptr<dispatch::Queue> news_queue() const;
    void setNews_queue(std::shared_ptr<dispatch::Queue> queue);

    // --- Item factory: the class a type code selects (read as intValue reads text: "09" is 9; text without
    // leading digits, and none, are 0) and an empty item of it. 9 SubjectAbstract, 4 MusicAbstract, 10
    // DailyRecommandAbstract, 1 RecommandNewsAbstract, 13 NoticeAbstract, anything else NewsAbstract.
    static std::string abstractClassType(const std::optional<std::string>& typeCode);
    AbstractPtr createAbstractWithId(const std::optional<std::string>& typeCode) const;

    // --- Front ends
    // Page `withPage` (from 1) of a channel or study category: from the store when it holds the page and no
    // refresh is asked for, else from the server. Answer: one kGetAbstractsList_Notification on main (none
    // for a missing channel, or when a newer request of the same channel cancels this one).
    void getAbstractsListWithChannel(const ChannelPtr& channel, int withPage, int withPageSize,
                                     bool shouldRefresh);

    // --- Channel pages (NewsManagerPages.cpp)
    // As above; a later page passes the id of the last item the list shows as cursor (none: "0").
    void getAbstractsListWithChannel(const ChannelPtr& channel, const std::optional<std::string>& lastCursor,
                                     int withPage, int withPageSize, bool shouldRefresh);
    // The stored page, ordered by Id descending, each item once. Run on news_queue (the page size is not
    // used: every stored row of the page is read).
    AbstractList getAbstractsWithChannelFromDB(const ChannelPtr& channel, int withPage, int withPageSize);
    AbstractList getAbstractsWithChannel(const ChannelPtr& channel, int withPage, int withPageSize,
                                         const std::shared_ptr<SqliteDatabaseOnThread>& fromDB);
    // Sends the page request of a channel that is not a study category and registers it under
    // requestKeyForChannel.
    WrapperPtr getAbstractsListWithChannelFromNet(const ChannelPtr& channel,
                                                  const std::optional<std::string>& lastCursor, int withPage,
                                                  int withPageSize, long requestPriority);
    // "channel_" + cId.
    std::string requestKeyForChannel(const ChannelPtr& channel) const;
    // The reply handler of a channel page (any thread but news_queue).
    void receiveAbstractListFromNet(const ns::Value& reply, ns::Dictionary futherInfo);

    // Stores one page on news_queue: page 1 replaces every stored page of the channel, a later page adds its
    // rows; all in one transaction on the database queue. Returns the items inserted.
    AbstractList setAbstractsToDB(const AbstractList& items, const ChannelPtr& channel, int withPage,
                                  int withPageSize);
    AbstractList setAbstracts(const AbstractList& items, const ChannelPtr& channel, int withPage,
                              int withPageSize, const std::shared_ptr<SqliteDatabaseOnThread>& toDB);
    // Inserts the items with the page number as their order, in one transaction.
    AbstractList insertAbstracts(const AbstractList& items, const ChannelPtr& channel, int withStartAscZorder,
                                 const std::shared_ptr<SqliteDatabaseOnThread>& toDB);
    // One row; on a connection already running on the database queue (inside a transaction).
    bool insertAbstract(const AbstractPtr& item, const std::string& withCID, int withZorder,
                        SqliteConnection& toDB);
    void deleteAllAbstractsWithChannelId(const std::string& channelId,
                                         const std::shared_ptr<SqliteDatabaseOnThread>& toDB);
    // "subject_" + cId for a study category, "news_" + cId for any other channel.
    static std::string cIdForChannel(const ChannelPtr& channel);
    // The item of a row's archive; none for a row whose archive is missing or does not decode.
    static AbstractPtr createAbstract(const SqliteResultSet& row);
    // The same operations on the shared connection.
    void deleteAllAbstractsWithChannelIdToDB(const std::string& channelId);
    void deleteAbstractsWithAbstractArrayToDB(const AbstractList& items, const std::string& withChannelId);
    void insertAbstractToDB(const AbstractPtr& item, const std::string& withCID, int withZorder);
    AbstractList insertAbstractsToDB(const AbstractList& items, const ChannelPtr& withChannel,
                                     int withStartAscZorder);

    // --- Pages of a study category (NewsManagerSubjectPages.cpp)
    WrapperPtr getSubjectAbstractsWithChannelFromNet(const std::shared_ptr<SubjectChannel>& channel,
                                                     const std::optional<std::string>& lastCursor,
                                                     int withPage, int withPageSize, long requestPriority);
    // "subjectChannel_" + cId.
    std::string requestKeyForSubjectChannel(const ChannelPtr& channel) const;
    void receiveSubjectAbstractsFromNet(const ns::Value& reply, ns::Dictionary futherInfo);

    // --- Operations nothing in the app calls
    // A keyword search that was never built: does nothing and announces nothing.
    void getAbstractsListWithKeywords(const std::optional<std::string>& keywords,
                                      const std::optional<std::string>& lastCursor, int withPage,
                                      int withPageSize, bool shouldRefresh);
    // A copy of des without the entries source holds (items compare by id).
    static AbstractList removeSameObjectInDesArray(const AbstractList& des, const AbstractList& source);
    // Sample study categories and items, announced as a reply would be.
    void getTempSubjectChannels();
    void getTempSubjectAbstracts(const ChannelPtr& channel);

private:
    // The shared reply handling of the list pages: parse (guarded), store on news_queue before posting, then
    // one kGetAbstractsList_Notification. `parse` fills the items and answers NO when the reply is malformed.
    void handlePageReply(const ns::Value& reply, ns::Dictionary futherInfo,
                         const std::function<bool(const ns::Value&, AbstractList&)>& parse);

    // Sends one list page request and registers it under `requestKey`: the blocks hold the further
    // information, reach this manager without keeping it alive, and remove their key when done.
    WrapperPtr sendPageRequest(const std::string& path, ns::Dictionary fields, ns::Dictionary futherInfo,
                               const std::string& requestKey, long requestPriority,
                               void (NewsManager::*receive)(const ns::Value&, ns::Dictionary));
    std::shared_ptr<NewsManager> sharedSelf();

    mutable std::mutex queueLock_;
    std::shared_ptr<dispatch::Queue> news_queue_;
};
