#pragma once
// NewsManager: the one data manager. Screens ask it for content; it sends the server's content requests
// through the shared API client, registers each under a request key with CoreDunMar, parses the reply on a
// global queue, stores what it keeps on its own serial queue (news_queue) and announces every outcome with a
// result notification that CoreDunMar posts on the main thread. It keeps no state of its own beyond the
// queue: what it knows lives in the database, the archives and the objects it hands out.
//
// Its operations are grouped by topic, one source file each: NewsManager.cpp (creation, the item factory, the
// front ends and the sample data), NewsManagerPages.cpp (channel pages and the article table),
// NewsManagerSubjectPages.cpp (the pages of a study category, cached in the same table), NewsManagerStudy.cpp
// (study categories, dialogue lines, study log), NewsManagerLikes.cpp (likes: table and upload),
// NewsManagerFeedback.cpp, NewsManagerNotices.cpp, NewsManagerFavorites.cpp (favourites and image records),
// NewsManagerReadHistory.cpp, NewsManagerRecords.cpp (own recordings), NewsManagerDownloads.cpp (song and
// dialogue downloads and their files) and NewsManagerDownloadTables.cpp (the tables of downloaded songs and
// dialogue lines, and the dialogue favourites). NewsManagerRequests.cpp and NewsManagerTables.cpp hold what
// the topics share: sending an enciphered request, reading item rows.
//
// Local reads that answer by notification say whether the statement ran: receive_result "data_correct" with
// the rows (possibly none), or "data_local_error" when the statement failed (no table, database closed).
//
// Threads: the page operations return at once and do their work on news_queue; requests are built and sent on
// the caller's thread (the news queue after a miss in the store); result blocks run on the default global
// queue, where the reply is parsed; a reply's store is queued on news_queue before its notification is
// posted, so a read that an observer queues on news_queue in answer sees the stored page. An operation that
// answers with a value must not be called from news_queue itself (the wait on it aborts in debug builds).
// Sequence: any thread. The manager's own state is news_queue, fixed at construction, and the opened notice
// ids, guarded by noticeLock_ (main adds to them, the local notice check reads them on news_queue). The store
// reads and writes of the channel pages belong to news_queue: debug builds check it there.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Core/CoreDunMar.h"
#include "Core/CoreDunMarHandler.h"
#include "Core/HXHTTPRequestOperationWrapper.h"
#include "Dispatch/Queue.h"
#include "Foundation/Error.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Model/Abstract.h"
#include "Model/Channel.h"
#include "Model/DataBaseAbstract.h"
#include "Model/FavoriteAbstract.h"
#include "Model/RecordAbstract.h"
#include "Model/SubjectChannel.h"
#include "Utility/DataBase/DQTableNames.h"

class SqliteConnection;
class SqliteDatabaseOnThread;
class SqliteResultSet;

inline constexpr const char* kNewsQueueLabel = "com.dunmar.mavelotte.news_queue";
// Folders of the user directory: own recordings and downloaded dialogue audio (songs: MusicDownloadTasks).
inline constexpr const char* kRecordDirectoryName = "DQ_Record";
inline constexpr const char* kRemoteRecordDirectoryName = "DQ_RemoteRecord";
// User-defaults keys of the notices: the newest notice id announced, the ids the user opened.
inline constexpr const char* kLastNoticeIdKey = "LastNoticeId";
inline constexpr const char* kReadNoticeIdsKey = "ReadNoticeIds";
// The notice channel.
inline constexpr const char* kNoticeChannelId = "13";
inline constexpr int kNoticePageSize = 20;

// Favourites types: items that are not pictures, picture items, all.
enum : int { kFavoriteTypeNews = 100, kFavoriteTypePictures = 101, kFavoriteTypeAll = 102 };
// Recording types: from the net (unused), the user's own, all (reads only).
enum : int { kRecordTypeNet = 0, kRecordTypeMine = 1, kRecordTypeAll = 2 };

// The toasts of the downloads and the dialogue favourites (kNewsManagerTip_Notification).
inline constexpr const char* kTipDownloadRunning = "正在后台下载";
inline constexpr const char* kTipAlreadyDownloaded = "您已经下载过了";
inline constexpr const char* kTipDownloadAdded = "添加下载成功";
inline constexpr const char* kTipDownloadFinished = "下载完毕";
inline constexpr const char* kTipAlreadyCollected = "您已经收藏过了";
// A favourite or a like the store did not take (a full disk): the screens show it where they would have shown
// the item kept; the dialogue favourite's comes through kNewsManagerTip_Notification like the others above.
inline constexpr const char* kTipCollectFailed = "收藏失败";
inline constexpr const char* kTipLikeFailed = "喜欢失败";

class NewsManager : public ns::Object, public CoreDunMarHandler {
public:
    using WrapperPtr = HXHTTPRequestOperationWrapper::Ptr;
    using AbstractList = std::vector<AbstractPtr>;
    using Text = std::optional<std::string>;
    using FavoriteList = std::vector<std::shared_ptr<FavoriteAbstract>>;
    using DataBaseList = std::vector<std::shared_ptr<DataBaseAbstract>>;
    // The answer of the two notice checks, on main: a new or unread notice's id, or an error.
    using NewsManagerNoticeBlock =
        std::function<void(const Text& noticeId, const std::optional<ns::Error>& error)>;
    // The answer of a like look-up, on main: the id asked about and whether it is liked.
    using NewsManagerLikedStateBlock = std::function<void(const Text& abstractId, bool liked)>;

    // Makes news_queue. CoreDunMar makes the one instance through its news manager factory.
    NewsManager();
    std::string className() const override { return "NewsManager"; }

    // --- CoreDunMarHandler: nothing to load and nothing to convert.
    void load() override {}
    void updateBeforeLoad(long /*oldVersion*/) override {}

    // Made with the manager and never replaced, so any thread reads it without a lock.
    const std::shared_ptr<dispatch::Queue>& news_queue() const { return news_queue_; }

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
    // The study categories: one kGetSubjectChannels_Notification.
    void getSubjectChannels();
    // The dialogue lines of a study item: one kGetRecordAbstractsList_Notification.
    void getRecordAbstractsWithSubject(const AbstractPtr& subject);
    // Tells the server that the user began to study the item (none: the downloaded lines, which have no
    // item); nothing is announced.
    void addStudyRecord(const AbstractPtr& subject);
    // Sends the feedback form: one Notification_Feedback (see addFeedbackToNet).
    void addFeedback(const Text& contact, const Text& content);

    // --- Channel pages (NewsManagerPages.cpp)
    // As above; a later page passes the id of the last item the list shows as cursor (none: "0").
    void getAbstractsListWithChannel(const ChannelPtr& channel, const std::optional<std::string>& lastCursor,
                                     int withPage, int withPageSize, bool shouldRefresh);
    // The stored page, ordered by Id descending, each item once. Run on news_queue (the page size is not
    // used: every stored row of the page is read).
    AbstractList getAbstractsWithChannelFromDB(const ChannelPtr& channel, int withPage, int withPageSize);
    static AbstractList getAbstractsWithChannel(const ChannelPtr& channel, int withPage, int withPageSize,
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

    // --- Study categories, dialogue lines and study log (NewsManagerStudy.cpp). Sent on the caller's thread,
    // answered on the default global queue, announced on main. A failed request carries its status ("0"
    // without a response) and no receive_result; the study log announces nothing either way.
    // USER_ID, FROM to mavelotte/studyDatalist.json under RequestKeyCategory; on a reply
    // kGetSubjectChannels_Notification with receive_result and futherKey_ChannelList (SubjectChannel objects)
    // when there are categories; on failure only http_responsecode.
    WrapperPtr getSubjectChannelsFromNet();
    void receiveSubjectChannelsFromNet(const ns::Value& reply,
                                       const std::optional<ns::Dictionary>& futherInfo);
    // CONTENT_ID, USER_ID, PAGE_SIZE "100", CURSOR "0", FROM to mavelotte/dialogueList.json under
    // requestKeyForSubjectAbstract. kGetRecordAbstractsList_Notification carries futherKey_SubjectAbstract
    // (the very object asked about), and on a reply receive_result and futherKey_AbstractsList
    // (RecordAbstract, in reply order) when there are lines.
    WrapperPtr getRecordAbstractsWithSubjectFromNet(const AbstractPtr& subject);
    void receiveRecordAbstractListFromNet(const ns::Value& reply, ns::Dictionary futherInfo);
    // DIALOGUE_ID (left out without an item), USER_ID, FROM to mavelotte/addDialogueLog.json under
    // requestKeyForStudyRecord.
    WrapperPtr addStudyRecordToNet(const AbstractPtr& subject);
    // "subjectAbstract_" + abstractId, "study_" + abstractId.
    std::string requestKeyForSubjectAbstract(const AbstractPtr& subject) const;
    std::string requestKeyForStudyRecord(const AbstractPtr& subject) const;

    // --- Likes (NewsManagerLikes.cpp). Table operations run on the caller's thread; the others on
    // news_queue. At least one DQ_Likes row has the id (none matches no row).
    bool isLikedWithAbstractIdFromDB(const Text& abstractId);
    // Inserts a row (id, archive, now) without looking first; YES when the insert succeeded.
    bool setLikeWithAbstractToDB(const AbstractPtr& item);
    bool deleteLikeWithAbstractFromDB(const AbstractPtr& item);
    // Looks the id up on news_queue and calls back on main with the same id (a missing block: nothing).
    void checkLikedStateWithAbstractId(const Text& abstractId, NewsManagerLikedStateBlock completion);
    // One task on news_queue (waited for): when the item is not liked yet, inserts its row and sends the like
    // to the server; an item liked already is left as it is, so two quick taps store one row and send one
    // like. YES when the item is liked afterwards; a failed insert is logged, sends nothing and answers NO,
    // so the server counts only the likes stored here.
    bool setLikeWithAbstract(const AbstractPtr& item);
    bool isLikedWithAbstract(const AbstractPtr& item);
    bool deleteLikeWithAbstract(const AbstractPtr& item);
    // ART_ID, USER_ID, FROM to mavelotte/addLike.json under likeRequestKey; blocks on main. Success logs the
    // reply; nothing is announced or undone either way.
    WrapperPtr addLikeWithAbstractFromNet(const AbstractPtr& item, long requestPriority);
    // "addLike_" + abstractId.
    std::string likeRequestKey(const AbstractPtr& item) const;

    // --- Feedback (NewsManagerFeedback.cpp)
    // CONTECT (contact), PASSWORD (the feedback text: the server's field name), UUID (the user's id), FROM to
    // mavelotte/addFeedback.json under RequestKeyFeedback; blocks on the default global queue. Announced by
    // Notification_Feedback with http_responsecode (the response's real status, "0" without one) and
    // receive_result: "data_correct" only for a JSON object reply whose RESULT reads 0, "data_error" for
    // anything else (another RESULT, a body that is no JSON object, a failed request). The feedback was
    // taken only when receive_result is "data_correct".
    WrapperPtr addFeedbackToNet(const Text& contact, const Text& content);

    // --- Notices (NewsManagerNotices.cpp). The callbacks run on main, once per check; a check cancelled by a
    // newer one never calls back.
    // Asks the server for page 1 of the notice channel under RequestKeyCheckNewestNotice. (id, none) when
    // its first notice's id is numerically above LastNoticeId (which then takes it); (none, none) when it is
    // not; (none, "data_error" -99999) for a reply the parser refuses; (none, "no_news" 404) for no
    // notices; (none, the client's error) when the request failed. A reply with notices replaces the cached
    // notice page.
    WrapperPtr checkNewestNoticeWithBlock(NewsManagerNoticeBlock block);
    void receiveNewestNotice(const ns::Value& reply, NewsManagerNoticeBlock block);
    // The same question against the cached notice page, on news_queue: the first notice not opened yet;
    // (none, "data_error" -99999) when nothing is cached, (none, "no_news" 404) when all were opened.
    void checkLocalNewestNoticeWithBlock(NewsManagerNoticeBlock block);
    // A new Channel "13" named "消息中心" on every call.
    static ChannelPtr noticeChannel();
    Text lastNoticeId() const;
    // Stores the id under LastNoticeId and writes the defaults to disk at once.
    void saveLastNoticeId(const Text& noticeId);
    // The opened notice ids, in the order opened (loaded from ReadNoticeIds on first use).
    std::vector<std::string> readArray();
    bool isNoticeRead(const Text& noticeId);
    // Appends an id not yet in the list and writes the whole list to disk at once; none changes nothing.
    void readNotice(const Text& noticeId);

    // --- Favourites (NewsManagerFavorites.cpp)
    bool isFavoriteWithAbstractFromDB(const AbstractPtr& item);
    bool setFavoriteWithAbstractToDB(const AbstractPtr& item);
    bool deleteFavoriteWithAbstractFromDB(const AbstractPtr& item);
    void clearAllFavoritreFromDB();
    // The rows of a favourites statement, each with its item (none for a missing or unreadable archive) and
    // time; none when the statement failed.
    std::optional<FavoriteList> executeQuery(const std::string& sql, const ns::Array& values = {});
    // The favourites of a type, newest first; an unknown type has no rows.
    std::optional<FavoriteList> getFavoritreAbstractIdsFromDbWith(int type);
    // Reads the type in futherKey_FavoriteDataType and posts GetFavoriteData_Notification with the rows
    // (futherKey_FavoriteAbstracts), receive_result and http_responsecode "200". Nothing for no information.
    void receiveFavoriteFromDB(const ns::Value& ignored, const std::optional<ns::Dictionary>& futherInfo);
    bool isFavoriteWithAbstract(const AbstractPtr& item);
    // One task on news_queue (waited for): inserts the item unless it is kept already. YES when the item is
    // kept afterwards; NO is logged.
    bool setFavoriteWithAbstract(const AbstractPtr& item);
    bool deleteFavoriteWithAbstract(const AbstractPtr& item);
    // Answers with GetFavoriteData_Notification.
    void getFavoriteAbstractsWithType(int type);
    void clearAllFavoritre();
    // Image records: rows of DQ_Favorites holding only a url.
    bool isUrlRecordExistsFor(const Text& url);
    void insertUrlRecordFor(const Text& url);
    void clearAllUrlRecordsForUrls();
    bool isImageSavedForUrl(const Text& url);
    void recordImageForUrl(const Text& url);
    void clearAllImageRecords();

    // --- Read history (NewsManagerReadHistory.cpp)
    bool isHaveReadWithArticleIdFromDB(const Text& articleId);
    // Inserts the id unless it is there.
    void setReadHistoryToDBWithArticleId(const Text& articleId);
    void deleteReadHistoryFromDBWithArticleId(const Text& articleId);
    void clearAllReadHistoryFromDB();
    // Waits on news_queue; callable from a data source's queue, never from news_queue.
    bool isHaveReadWithArticleId(const Text& articleId);
    // Records the id, then posts CheckReadState with isHaveRead "1".
    void setReadHistoryWithArticleId(const Text& articleId);
    void checkReadStateWithArticleId(const Text& articleId);
    void deleteReadHistoryWithArticleId(const Text& articleId);
    // On the caller's thread.
    void clearAllReadHistory();
    // Posts CheckReadState on main: articleId (when there is one) and isHaveRead "1" or "0".
    void article(const Text& articleId, bool haveRead);

    // --- Own recordings (NewsManagerRecords.cpp). Files: DQ_Record/<MD5 of the play URL>; rows of DQ_Record
    // named "my_" (own) or "net_" plus that MD5.
    static std::string recordDireroty();
    static Text recordPathForKey(const Text& key);
    static bool isRecordFileExist(const Text& key);
    static bool deleteRecordFile(const Text& key);
    // "my_" for 1, "net_" for 0, none otherwise.
    static Text fileNamePrefixForType(int type);
    // The prefix and the MD5 of the item's play URL; none for an item without a play URL or a type without
    // prefix.
    static Text recordFileNameForAbstract(const AbstractPtr& item, int type);
    bool saveRecordAbstractToDB(const AbstractPtr& item, int type);
    bool isRecordAbstractSavedFromDB(const AbstractPtr& item, int type);
    bool deleteRecordAbstractFromDB(const AbstractPtr& item, int type);
    // The item's rows give way to a new one in one transaction: both happen or neither does.
    bool replaceRecordAbstractToDB(const AbstractPtr& item, int type);
    // Drops the own recordings' rows whose file is not in the folder; the number dropped. Rows of other
    // types and rows not named as the app names them stay.
    std::size_t deleteRecordAbstractsWithoutFileFromDB();
    void deleteRecordAbstractsWithTypeFromDB(int type);
    void deleteAllRecordAbstractsFromDB();
    // Types 0 and 1: the rows whose name holds the prefix; 2: every row; newest first. None when the
    // statement failed (an unknown type has no rows).
    std::optional<DataBaseList> getRecordAbstractsWithTypeFromDB(int type);
    std::optional<DataBaseList> getAllRecordAbstractsFromDB();
    std::optional<DataBaseList> executeRecordAbstractQuery(const std::string& sql,
                                                           const ns::Array& values = {});
    bool isRecordAbstractSaved(const AbstractPtr& item, int type);
    // Queues the insert on news_queue and returns at once: YES when it was queued (an item with a play URL
    // and a known type).
    bool saveRecordAbstract(const AbstractPtr& item, int type);
    bool deleteRecordAbstract(const AbstractPtr& item, int type);
    // One task on news_queue (waited for): replaceRecordAbstractToDB. YES when the new row is stored; NO (an
    // item without a play URL, a type without prefix, a failed write) leaves the rows as they were.
    bool replaceRecordAbstract(const AbstractPtr& item, int type);
    // One task on news_queue (waited for): deleteRecordAbstractsWithoutFileFromDB. The launch runs it, before
    // anything records.
    std::size_t deleteRecordAbstractsWithoutFile();
    // Answer with GetRecordAbstractsData_Notification.
    void getRecordAbstractsWithType(int type);
    void getAllRecordAbstracts();
    void deleteRecordAbstractsWithType(int type);
    void deleteAllRecordAbstracts();
    void receiveRecordsFromDB(const ns::Value& ignored, const std::optional<ns::Dictionary>& futherInfo);

    // --- Song downloads (NewsManagerDownloads.cpp, NewsManagerDownloadTables.cpp). The rows of DQ_Music
    // keep the song file's name (the MD5 of the play URL); its path is built when read.
    // A tap on a song's download button (main). Tips "正在后台下载" while its play URL downloads,
    // "您已经下载过了" when its file and row are there; else marks the URL, tips "添加下载成功" and fetches
    // it on the default global queue. Only a complete audio reply is kept: file, then row, then "下载完毕". A
    // failure keeps and shows nothing; the mark goes either way.
    void downloadMusicAbstract(const AbstractPtr& item);
    // A DQ_Music row has the item's id and the name of its song file.
    bool isMusicAbstractExis(const AbstractPtr& item);
    // One task on news_queue (waited for): inserts a row naming the file (its last path component) unless
    // the item's row is there. YES when the row is there afterwards.
    bool saveMusicAbstract(const AbstractPtr& item, const std::string& andFileName);
    // Posts kGetAllMusicAbstractsFromDB on main: object the downloaded songs, newest first, as a shared
    // AbstractList (empty when there are none); userInfo receive_result. A failed read: no object,
    // "data_error".
    void getMusicAbstractsFromDB();
    std::optional<DataBaseList> executeMusicAbstractQuery(const std::string& sql,
                                                          const ns::Array& values = {});
    // On news_queue, waited for: the item's rows, then its song file.
    void deleteMusicAbstract(const AbstractPtr& item);
    void deleteMusic(const Text& key);

    // --- Dialogue downloads and favourites. Audio files: DQ_RemoteRecord/<MD5 of the play URL>; rows name a
    // line by its id followed by that MD5.
    static std::string remoteRecordDireroty();
    static Text remoteRecordPathForKey(const Text& key);
    static bool isRemoteRecordFileExist(const Text& key);
    // Writes non-empty bytes as the key's file (under a temporary name, renamed), replacing an older file.
    static bool saveRemoteRecordFile(const Text& key, const ns::Data& data);
    static void deleteRemoteRecordFile(const Text& key);
    static Text dialogueFileNameForAbstract(const AbstractPtr& item);
    bool isRemoteRecordAbstractExis(const AbstractPtr& item);
    // As downloadMusicAbstract for a line's audio, without the "添加下载成功" tip; a good download replaces
    // an older file of the line.
    void downLoadDialogue(const AbstractPtr& item);
    // One task on news_queue (waited for): inserts unless the row is there. YES when it is there afterwards.
    bool saveDialogueToDownLoad(const AbstractPtr& item);
    // Posts GetAbstractsListFromDownLoad_Notification on main: object the downloaded lines, newest first, as
    // a shared AbstractList, none when there is no row; userInfo receive_result ("data_error": the read
    // failed).
    void getAllDialogueFromDownLoad();
    void deleteDialogue(const AbstractPtr& item);
    std::optional<DataBaseList> executeRecordAbstractQuery2(const std::string& sql,
                                                            const ns::Array& values = {});
    bool isDialogueRecordAbstractExis(const AbstractPtr& item);
    // Stores the line as a dialogue favourite, or tips "您已经收藏过了" when it is one; one task on
    // news_queue. A line the store did not take is logged and tips "收藏失败".
    void saveDialogueToCollect(const AbstractPtr& item);
    // Posts kGetAbstractsList_Notification on main, shaped as getAllDialogueFromDownLoad's (it names no
    // channel, so the list screens pass it by).
    void getAllDialogueFromCollect();

    // --- The earlier song operations: nothing in the app calls them.
    static std::string musicDireroty();
    // Writes the song file (the MD5 of the play URL), then its row; NO and nothing kept when either fails.
    bool saveMusicAbstractToDB(const AbstractPtr& item, const ns::Data& data);
    bool isMusicAbstractSavedFromDB(const AbstractPtr& item);
    bool deleteMusicAbstractFromDB(const AbstractPtr& item);
    void deleteAllMusicAbstractsFromDB();
    std::optional<DataBaseList> getAllMusicAbstractsFromDB();
    bool isMusicAbstractSaved(const AbstractPtr& item);
    bool saveMusicAbstract(const AbstractPtr& item, const ns::Data& data);
    void deleteAllMusicAbstracts();
    void getAllMusicAbstracts();
    // Posts GetMusicAbstractsData_Notification with futherKey_MusicAbstracts and receive_result.
    void receiveMusicAbstractsFromDB(const ns::Value& ignored);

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

    // Sends the fields (FROM added) enciphered to the path and registers the handle under the key.
    WrapperPtr sendRequest(const std::string& path, ns::Dictionary fields, long priority,
                           const std::string& requestKey, HXHTTPRequestOperationWrapper::SuccessBlock success,
                           HXHTTPRequestOperationWrapper::FailureBlock failure,
                           bool callbackRunInGlobalQueue);
    // Shows a toast through kNewsManagerTip_Notification (posted on main).
    static void postTip(const std::string& message);
    // A table's item rows read newest first, posted directly: the object is the items (a shared AbstractList;
    // none when the read failed, and when it found no row and nilWhenEmpty), the userInfo carries
    // receive_result.
    void postItemRows(const char* notificationName, const std::string& table, bool nilWhenEmpty);
    // The download block shared by songs and dialogue lines.
    // Marks the address as downloading (a download of it already under way: its tip, and nothing more) and
    // runs the download on a worker; the mark goes with the download, or at once when the manager is gone.
    void startDownload(const std::shared_ptr<RecordAbstract>& record, const std::string& url, bool song);
    void runDownload(const std::shared_ptr<RecordAbstract>& item, bool song);

    const std::shared_ptr<dispatch::Queue> news_queue_;

    // The opened notice ids, loaded on first use; look-ups and appends hold noticeLock_ (appended on main,
    // read on main and on news_queue).
    std::mutex noticeLock_;
    std::optional<std::vector<std::string>> readNoticeIds_;
};

// The core's data manager; none while the core has none.
std::shared_ptr<NewsManager> newsManagerOf(const CoreDunMar& core);
// The shared core's data manager; none while there is no core or it has none.
std::shared_ptr<NewsManager> sharedNewsManager();
