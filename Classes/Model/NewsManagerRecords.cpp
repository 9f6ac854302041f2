// The user's own recordings: the sound file the recorder writes (DQ_Record/<MD5 of the item's play URL>) and
// its row in DQ_Record, named by the type's prefix ("my_" own, "net_" from the net) and the same MD5. The
// recorder replaces a row in one task and one transaction, before the new file takes its name: a row deleted
// and committed before its successor is written would leave the earlier file with no row if the process
// ended in between. A process that ends after the row and before the file leaves a first recording's row
// without its file; the launch drops such rows (deleteRecordAbstractsWithoutFile).

#include <vector>

#include "Core/CoreDunMar.h"
#include "Foundation/FileManager.h"
#include "Foundation/Path.h"
#include "Model/CacheManager.h"
#include "Model/NewsManager.h"
#include "Model/NewsManagerTables.h"
#include "Model/NotificationVocabulary.h"
#include "Model/RecordAbstract.h"
#include "Utility/DataBase/SqliteDatabaseOnThread.h"
#include "Utility/NSStringExtension.h"

using NewsManagerTables::bound;

// The folder under the user path is created, with any missing parents, on every call.
std::string NewsManager::recordDireroty() {
    const std::string path =
        ns::stringByAppendingPathComponent(CacheManager::userPath(), kRecordDirectoryName);
    ns::FileManager::defaultManager().createDirectoryAtPath(path, true);
    return path;
}

// The key is an item's play URL, and the file is named by that URL's MD5. A missing or empty key
// has no path.
NewsManager::Text NewsManager::recordPathForKey(const Text& key) {
    if (!key || key->empty()) {
        return std::nullopt;
    }
    return ns::stringByAppendingPathComponent(recordDireroty(), NSStringExtension::md5(*key));
}

bool NewsManager::isRecordFileExist(const Text& key) {
    const Text path = recordPathForKey(key);
    return path && ns::FileManager::defaultManager().fileExistsAtPath(*path);
}

bool NewsManager::deleteRecordFile(const Text& key) {
    const Text path = recordPathForKey(key);
    return path && ns::FileManager::defaultManager().removeItemAtPath(*path);
}

// Only the own and net types have a prefix. kRecordTypeAll and any other value get none, which
// makes every per-type method below give up.
NewsManager::Text NewsManager::fileNamePrefixForType(int type) {
    switch (type) {
        case kRecordTypeMine:
            return "my_";
        case kRecordTypeNet:
            return "net_";
        default:
            return std::nullopt;
    }
}

// For example, an own recording of an item whose play URL hashes to H is named "my_H".
NewsManager::Text NewsManager::recordFileNameForAbstract(const AbstractPtr& item, int type) {
    const Text prefix = fileNamePrefixForType(type);
    const Text playURL = playURLOf(item);
    if (!prefix || !playURL) {
        return std::nullopt;
    }
    return *prefix + NSStringExtension::md5(*playURL);
}

bool NewsManager::saveRecordAbstractToDB(const AbstractPtr& item, int type) {
    const Text name = recordFileNameForAbstract(item, type);
    return name && NewsManagerTables::insertItem(kRecordTableName, item, name);
}

// Matches on both the item's id and the typed name, so the same item recorded as own and as net
// gives two separate rows.
bool NewsManager::isRecordAbstractSavedFromDB(const AbstractPtr& item, int type) {
    const Text name = recordFileNameForAbstract(item, type);
    if (!name) {
        return false;
    }
    return NewsManagerTables::countAboveZero(
        std::string("select count(*) from ") + kRecordTableName + " where articleId = ? and fileName = ?",
        {bound(item->abstractId()), *name});
}

bool NewsManager::deleteRecordAbstractFromDB(const AbstractPtr& item, int type) {
    const Text name = recordFileNameForAbstract(item, type);
    if (!name) {
        return false;
    }
    return NewsManagerTables::update(
        std::string("delete from ") + kRecordTableName + " where articleId = ? and fileName = ?",
        {bound(item->abstractId()), *name});
}

// The delete and the insert commit together or not at all. An item without a name, or no database
// handle, answers false before the transaction starts.
bool NewsManager::replaceRecordAbstractToDB(const AbstractPtr& item, int type) {
    const Text name = recordFileNameForAbstract(item, type);
    auto db = NewsManagerTables::connection();
    if (!name || !db) {
        return false;
    }
    return db->inTransaction([&](SqliteConnection& connection) {
        return connection.executeUpdate(
                   std::string("delete from ") + kRecordTableName + " where articleId = ? and fileName = ?",
                   {bound(item->abstractId()), *name}) &&
               NewsManagerTables::insertItem(connection, kRecordTableName, item, name);
    });
}

// Looks only at own recordings, whose names start with "my_" (instr equal to 1). For a row "my_H"
// it checks the file H in the record folder. The file's name is the same MD5 that recordPathForKey
// gives the play URL. The deletes run only after the result set is closed, and only successful
// ones are counted.
std::size_t NewsManager::deleteRecordAbstractsWithoutFileFromDB() {
    auto db = NewsManagerTables::connection();
    const Text prefix = fileNamePrefixForType(kRecordTypeMine);
    if (!db || !prefix) {
        return 0;
    }
    auto rows = db->executeQuery(
        std::string("select fileName from ") + kRecordTableName + " where instr(fileName, ?) = 1", {*prefix});
    if (!rows) {
        return 0;
    }
    std::vector<std::string> gone;
    const std::string folder = recordDireroty();
    while (rows->next()) {
        const Text name = rows->stringForColumn("fileName");
        const std::string file = name ? name->substr(prefix->size()) : std::string();
        // Only a name this app gives (a plain file name in the folder) says which file should be there.
        if (file.empty() || file.find('/') != std::string::npos) {
            continue;
        }
        if (!ns::FileManager::defaultManager().fileExistsAtPath(
                ns::stringByAppendingPathComponent(folder, file))) {
            gone.push_back(*name);
        }
    }
    rows->close();
    std::size_t deleted = 0;
    // Deletes every row with that name, whatever its article id.
    for (const std::string& name : gone) {
        if (NewsManagerTables::update(std::string("delete from ") + kRecordTableName + " where fileName = ?",
                                      {name})) {
            ++deleted;
        }
    }
    return deleted;
}

// Here the prefix may occur anywhere in the name (instr above 0), not only at its start as at the
// launch check.
void NewsManager::deleteRecordAbstractsWithTypeFromDB(int type) {
    if (const Text prefix = fileNamePrefixForType(type)) {
        // instr, not like: "_" would be a wildcard there.
        NewsManagerTables::update(
            std::string("delete from ") + kRecordTableName + " where instr(fileName, ?) > 0", {*prefix});
    }
}

void NewsManager::deleteAllRecordAbstractsFromDB() {
    NewsManagerTables::update(std::string("delete from ") + kRecordTableName);
}

// kRecordTypeAll answers every row. Any other type without a prefix answers an empty list rather
// than no list. Rows come newest first by ZTimeStamp.
std::optional<NewsManager::DataBaseList> NewsManager::getRecordAbstractsWithTypeFromDB(int type) {
    if (type == kRecordTypeAll) {
        return getAllRecordAbstractsFromDB();
    }
    const Text prefix = fileNamePrefixForType(type);
    if (!prefix) {
        return DataBaseList{};
    }
    return executeRecordAbstractQuery(std::string("select * from (select * from ") + kRecordTableName +
                                          " where instr(fileName, ?) > 0) order by ZTimeStamp DESC",
                                      {*prefix});
}

std::optional<NewsManager::DataBaseList> NewsManager::getAllRecordAbstractsFromDB() {
    return executeRecordAbstractQuery(std::string("select * from ") + kRecordTableName +
                                      " order by ZTimeStamp DESC");
}

// Each row's file path is derived again from its item's play URL. A row whose item has no play URL
// gets no path.
std::optional<NewsManager::DataBaseList> NewsManager::executeRecordAbstractQuery(const std::string& sql,
                                                                                 const ns::Array& values) {
    return NewsManagerTables::dataBaseRows(sql, values, [](const SqliteResultSet&, DataBaseAbstract& row) {
        row.setFilePath(recordPathForKey(playURLOf(row.abstract())));
    });
}

bool NewsManager::isRecordAbstractSaved(const AbstractPtr& item, int type) {
    return news_queue()->sync([this, &item, type] { return isRecordAbstractSavedFromDB(item, type); });
}

// Only the name is checked before returning. The insert runs later on news_queue, and its outcome
// is never reported, so true means queued, not stored.
bool NewsManager::saveRecordAbstract(const AbstractPtr& item, int type) {
    if (!recordFileNameForAbstract(item, type)) {
        return false;
    }
    auto self = sharedSelf();
    news_queue()->async([self, item, type] { self->saveRecordAbstractToDB(item, type); });
    return true;
}

bool NewsManager::deleteRecordAbstract(const AbstractPtr& item, int type) {
    return news_queue()->sync([this, &item, type] { return deleteRecordAbstractFromDB(item, type); });
}

bool NewsManager::replaceRecordAbstract(const AbstractPtr& item, int type) {
    return news_queue()->sync([this, &item, type] { return replaceRecordAbstractToDB(item, type); });
}

// Answers how many rows were dropped, waiting on news_queue.
std::size_t NewsManager::deleteRecordAbstractsWithoutFile() {
    return news_queue()->sync([this] { return deleteRecordAbstractsWithoutFileFromDB(); });
}

// The answer arrives as the GetRecordAbstractsData notification, which carries the type back in
// its userInfo.
void NewsManager::getRecordAbstractsWithType(int type) {
    auto self = sharedSelf();
    news_queue()->async([self, type] {
        self->receiveRecordsFromDB(ns::Value(), ns::Dictionary{{futherKey_RecordAbstractDataType, type}});
    });
}

void NewsManager::getAllRecordAbstracts() {
    getRecordAbstractsWithType(kRecordTypeAll);
}

void NewsManager::deleteRecordAbstractsWithType(int type) {
    auto self = sharedSelf();
    news_queue()->async([self, type] { self->deleteRecordAbstractsWithTypeFromDB(type); });
}

void NewsManager::deleteAllRecordAbstracts() {
    auto self = sharedSelf();
    news_queue()->async([self] { self->deleteAllRecordAbstractsFromDB(); });
}

// The reply value is not read. `userInfo` keeps the incoming entries, such as the type, and the
// rows, or their absence, are set under futherKey_MyAbstracts. The post always carries status 200.
void NewsManager::receiveRecordsFromDB(const ns::Value&, const std::optional<ns::Dictionary>& futherInfo) {
    if (!futherInfo) {
        return;
    }
    const auto rows =
        getRecordAbstractsWithTypeFromDB((*futherInfo)[futherKey_RecordAbstractDataType].intValue());
    ns::Dictionary userInfo = *futherInfo;
    NewsManagerTables::setRowsResult(userInfo, futherKey_MyAbstracts, rows);
    CoreDunMar::sharedCore()->notifyUIWithNotifyName(GetRecordAbstractsData_Notification, 200,
                                                     ns::Value(userInfo));
}
