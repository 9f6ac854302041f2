// The tables of what was downloaded: songs (DQ_Music), dialogue lines (DQ_DialogueDBDownLoadTable_Name) and
// the dialogue favourites (DQ_DialogueDBCollectTable_Name), with the lists the my-music and my-downloads
// screens read, and the earlier song operations nothing in the app calls.
//
// A DQ_Music row keeps only its song file's name (the MD5 of the play URL); the path is built from the folder
// when read, so the rows survive a move of the sandbox. Rows written with a whole path are read by its last
// component.

#include "Core/CoreDunMar.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Path.h"
#include "Model/MusicDownloadTasks.h"
#include "Model/NewsManager.h"
#include "Model/NewsManagerTables.h"
#include "Model/NotificationVocabulary.h"
#include "Model/RecordAbstract.h"
#include "Utility/DataBase/SqliteDatabaseOnThread.h"
#include "Utility/DataBase/SqliteResultSet.h"
#include "Utility/NSStringExtension.h"

using NewsManagerTables::bound;

namespace {

// The song file a DQ_Music row names, in today's folder; none for a row without a name.
NewsManager::Text songPathOfRow(const SqliteResultSet& row) {
    // A missing or empty fileName gives no path, so the row's file path is left unset rather than
    // pointing at the bare folder.
    const auto fileName = row.stringForColumn("fileName");
    if (!fileName || fileName->empty()) {
        return std::nullopt;
    }
    // Only the last component is kept. A stored "/old/Documents/Music/ab12" and a stored "ab12"
    // both become musicDirectory() + "/ab12".
    return ns::stringByAppendingPathComponent(MusicDownloadTasks::musicDirectory(),
                                              ns::lastPathComponent(*fileName));
}

// True only when a row of the given table holds both the item's id and its derived file name. An
// item without a play URL or an id can't be named, so it is never reported as present.
bool dialogueRowExists(const std::string& table, const AbstractPtr& item) {
    const NewsManager::Text name = NewsManager::dialogueFileNameForAbstract(item);
    if (!name) {
        return false;
    }
    return NewsManagerTables::countAboveZero(
        "select count(*) from " + table + " where articleId = ? and fileName = ?",
        {bound(item->abstractId()), *name});
}

}  // namespace

// ---- Songs

bool NewsManager::isMusicAbstractExis(const AbstractPtr& item) {
    // A song counts as present only when a row of this article names the file for this play URL. A
    // row of the same article that points at another URL's file does not count. A missing URL, a
    // missing connection or a failed query all read as absent.
    const Text url = playURLOf(item);
    auto db = NewsManagerTables::connection();
    if (!url || !db) {
        return false;
    }
    // The song file's name is the MD5 of the play URL, the same name that saveMusicAbstract and
    // saveMusicAbstractToDB store.
    const std::string name = NSStringExtension::md5(*url);
    auto rows =
        db->executeQuery(std::string("select fileName from ") + kMusicTableName + " where articleId = ?",
                         {bound(item->abstractId())});
    if (!rows) {
        return false;
    }
    bool found = false;
    // Rows are compared by last component, so rows holding a whole path still match. The loop
    // stops at the first match.
    while (!found && rows->next()) {
        const auto fileName = rows->stringForColumn("fileName");
        found = fileName && ns::lastPathComponent(*fileName) == name;
    }
    // The result set is closed before returning, whether or not a row matched.
    rows->close();
    return found;
}

// Only the file name is stored, never the path. A name that comes out empty, or as the root "/",
// is refused before the queue is touched.
bool NewsManager::saveMusicAbstract(const AbstractPtr& item, const std::string& andFileName) {
    const std::string name = ns::lastPathComponent(andFileName);
    if (!item || name.empty() || name == "/") {
        return false;
    }
    // The look-up and the insert run as one task on news_queue, so two downloads of one song
    // finishing together keep one row. A row already there returns true without inserting.
    return news_queue()->sync([this, &item, &name] {
        return isMusicAbstractExis(item) || NewsManagerTables::insertItem(kMusicTableName, item, name);
    });
}

// A song table with no rows still posts an empty list as the object, unlike the dialogue lists.
void NewsManager::getMusicAbstractsFromDB() {
    postItemRows(kGetAllMusicAbstractsFromDB, kMusicTableName, false);
}

// Each row's file path comes from its fileName column, resolved in today's music folder.
std::optional<NewsManager::DataBaseList> NewsManager::executeMusicAbstractQuery(const std::string& sql,
                                                                                const ns::Array& values) {
    return NewsManagerTables::dataBaseRows(
        sql, values,
        [](const SqliteResultSet& row, DataBaseAbstract& made) { made.setFilePath(songPathOfRow(row)); });
}

// Every row of the article goes, then the song file keyed by the play URL. Both happen in one
// synchronous news_queue task.
void NewsManager::deleteMusicAbstract(const AbstractPtr& item) {
    if (!item) {
        return;
    }
    news_queue()->sync([this, &item] {
        NewsManagerTables::update(std::string("delete from ") + kMusicTableName + " where articleId = ?",
                                  {bound(item->abstractId())});
        deleteMusic(playURLOf(item));
    });
}

void NewsManager::deleteMusic(const Text& key) {
    // When no path can be made for the key, nothing is removed.
    if (const auto path = MusicDownloadTasks::musicPathForKey(key)) {
        ns::FileManager::defaultManager().removeItemAtPath(*path);
    }
}

// ---- Dialogue lines

NewsManager::Text NewsManager::dialogueFileNameForAbstract(const AbstractPtr& item) {
    // The name is the item's id followed by the MD5 of its play URL. For example, id "a1" and a
    // URL hashing to "9f3c…" give "a19f3c…". There is no name when either part is missing.
    const Text url = playURLOf(item);
    if (!url || !item->abstractId()) {
        return std::nullopt;
    }
    return *item->abstractId() + NSStringExtension::md5(*url);
}

bool NewsManager::isRemoteRecordAbstractExis(const AbstractPtr& item) {
    return dialogueRowExists(kDialogueDownLoadTableName, item);
}

bool NewsManager::saveDialogueToDownLoad(const AbstractPtr& item) {
    const Text name = dialogueFileNameForAbstract(item);
    if (!name) {
        return false;
    }
    // The name is computed before the task is queued. Look-up and insert then run in one task, so
    // a repeat returns true and adds no row.
    return news_queue()->sync([this, &item, &name] {
        return isRemoteRecordAbstractExis(item) ||
               NewsManagerTables::insertItem(kDialogueDownLoadTableName, item, name);
    });
}

void NewsManager::getAllDialogueFromDownLoad() {
    // With nilWhenEmpty set, an empty table posts no object but still reports data_correct.
    postItemRows(GetAbstractsListFromDownLoad_Notification, kDialogueDownLoadTableName, true);
}

// Only the row matching both the id and the derived name is removed, then the audio file for the
// play URL. An item that can't be named touches neither.
void NewsManager::deleteDialogue(const AbstractPtr& item) {
    const Text name = dialogueFileNameForAbstract(item);
    if (!name) {
        return;
    }
    news_queue()->sync([&] {
        NewsManagerTables::update("delete from " + std::string(kDialogueDownLoadTableName) +
                                      " where articleId = ? and fileName = ?",
                                  {bound(item->abstractId()), *name});
        deleteRemoteRecordFile(playURLOf(item));
    });
}

std::optional<NewsManager::DataBaseList> NewsManager::executeRecordAbstractQuery2(const std::string& sql,
                                                                                  const ns::Array& values) {
    // The path is not read from the row. It is rebuilt from the row's own play URL, as the MD5 of
    // the URL inside the remote-record folder, and is none without a URL.
    return NewsManagerTables::dataBaseRows(sql, values, [](const SqliteResultSet&, DataBaseAbstract& row) {
        row.setFilePath(remoteRecordPathForKey(playURLOf(row.abstract())));
    });
}

bool NewsManager::isDialogueRecordAbstractExis(const AbstractPtr& item) {
    return dialogueRowExists(kDialogueCollectTableName, item);
}

void NewsManager::saveDialogueToCollect(const AbstractPtr& item) {
    const Text name = dialogueFileNameForAbstract(item);
    if (!name) {
        return;
    }
    // The look-up and the insert as one task, so a double tap keeps one row.
    enum class Outcome { Already, Stored, Failed };
    const Outcome outcome = news_queue()->sync([this, &item, &name] {
        if (isDialogueRecordAbstractExis(item)) {
            return Outcome::Already;
        }
        return NewsManagerTables::insertItem(kDialogueCollectTableName, item, name) ? Outcome::Stored
                                                                                    : Outcome::Failed;
    });
    // A newly stored favourite posts no tip. Only a repeat or a failed insert tells the user
    // anything.
    if (outcome == Outcome::Already) {
        postTip(kTipAlreadyCollected);
    } else if (outcome == Outcome::Failed) {
        ns::log("dialogue favourite " + item->abstractId().value_or("without id") + " not stored");
        postTip(kTipCollectFailed);
    }
}

void NewsManager::getAllDialogueFromCollect() {
    postItemRows(kGetAbstractsList_Notification, kDialogueCollectTableName, true);
}

// notificationName is copied into a std::string and the table is captured by value, so the queued
// task does not rely on the caller's storage.
void NewsManager::postItemRows(const char* notificationName, const std::string& table, bool nilWhenEmpty) {
    const std::string name = notificationName;
    news_queue()->async([name, table, nilWhenEmpty] {
        const auto rows =
            NewsManagerTables::dataBaseRows("select * from " + table + " order by ZTimeStamp DESC", {});
        ns::NotificationObject object;
        ns::Dictionary userInfo;
        // A failed query posts no object and data_local_error, so the screen can tell an error
        // apart from an empty list.
        if (!rows) {
            userInfo.set(receive_result, data_local_error);
        } else {
            userInfo.set(receive_result, data_correct);
            if (!(nilWhenEmpty && rows->empty())) {
                object = std::make_shared<AbstractList>(NewsManagerTables::itemsOf(*rows));
            }
        }
        // The notification is delivered on the main thread, although the query ran on news_queue.
        ns::NotificationCenter::defaultCenter().postOnMain(name, std::move(object), std::move(userInfo));
    });
}

// ---- The earlier song operations

std::string NewsManager::musicDireroty() {
    return MusicDownloadTasks::musicDirectory();
}

bool NewsManager::saveMusicAbstractToDB(const AbstractPtr& item, const ns::Data& data) {
    const Text url = playURLOf(item);
    if (!url || data.empty()) {
        return false;
    }
    // The file first, then the row that points at it: a row never names a file that is not there.
    if (!MusicDownloadTasks::saveMusicFile(url, data)) {
        return false;
    }
    // If the row can't be written, the freshly saved file is deleted, so no file is left without a
    // row.
    if (!NewsManagerTables::insertItem(kMusicTableName, item, NSStringExtension::md5(*url))) {
        deleteMusic(url);
        return false;
    }
    return true;
}

// Any row of the article counts here, whatever file it names. This is looser than
// isMusicAbstractExis. A null item reads as not saved.
bool NewsManager::isMusicAbstractSavedFromDB(const AbstractPtr& item) {
    return item && NewsManagerTables::countAboveZero(
                       std::string("select count(*) from ") + kMusicTableName + " where articleId = ?",
                       {bound(item->abstractId())});
}

bool NewsManager::deleteMusicAbstractFromDB(const AbstractPtr& item) {
    return item &&
           NewsManagerTables::update(std::string("delete from ") + kMusicTableName + " where articleId = ?",
                                     {bound(item->abstractId())});
}

// Only the rows are deleted; no song file is removed here.
void NewsManager::deleteAllMusicAbstractsFromDB() {
    NewsManagerTables::update(std::string("delete from ") + kMusicTableName);
}

std::optional<NewsManager::DataBaseList> NewsManager::getAllMusicAbstractsFromDB() {
    return executeMusicAbstractQuery(std::string("select * from ") + kMusicTableName +
                                     " order by ZTimeStamp DESC");
}

bool NewsManager::isMusicAbstractSaved(const AbstractPtr& item) {
    // This blocks the caller until news_queue has run the count.
    return news_queue()->sync([this, &item] { return isMusicAbstractSavedFromDB(item); });
}

bool NewsManager::saveMusicAbstract(const AbstractPtr& item, const ns::Data& data) {
    return news_queue()->sync([this, &item, &data] { return saveMusicAbstractToDB(item, data); });
}

void NewsManager::deleteAllMusicAbstracts() {
    // The task holds a shared pointer to the manager, so the manager lives until the task has run.
    auto self = sharedSelf();
    news_queue()->async([self] { self->deleteAllMusicAbstractsFromDB(); });
}

void NewsManager::getAllMusicAbstracts() {
    auto self = sharedSelf();
    news_queue()->async([self] { self->receiveMusicAbstractsFromDB(ns::Value()); });
}

void NewsManager::receiveMusicAbstractsFromDB(const ns::Value&) {
    const auto rows = getAllMusicAbstractsFromDB();
    ns::Dictionary userInfo;
    // The HTTP-like code passed is always 200. Whether the read worked is carried only in userInfo
    // by setRowsResult.
    NewsManagerTables::setRowsResult(userInfo, futherKey_MusicAbstracts, rows);
    CoreDunMar::sharedCore()->notifyUIWithNotifyName(GetMusicAbstractsData_Notification, 200,
                                                     ns::Value(userInfo));
}
