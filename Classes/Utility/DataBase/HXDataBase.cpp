/*
 * Keeps one process-wide HXDataBase, built lazily by a ProcessWide holder that runs initDataBase
 * on it before handing it out. Initialisation copies the bundled database into the user directory
 * when no file is there, then opens a SqliteDatabaseOnThread on that path. Inside one queued task
 * it checks for every table in kDataBaseTableNames and runs the bundled schema script when any
 * table is missing. cleanUp drops the held instance, so the next sharedDataBase builds and
 * initialises a fresh one.
 */
#include "Utility/DataBase/HXDataBase.h"

#include <array>
#include <mutex>

#include "Core/CoreDunMar.h"
#include "Foundation/Bundle.h"
#include "Foundation/Check.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/Path.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/Sandbox.h"
#include "Utility/DataBase/DQTableNames.h"

namespace {

// One caller makes it (the object's lock), with initDataBase.
ns::ProcessWide<std::shared_ptr<HXDataBase>>& sharedHolder() {
    static ns::ProcessWide<std::shared_ptr<HXDataBase>> holder("HXDataBase::sharedDataBase", [] {
        auto made = std::make_shared<HXDataBase>();
        made->initDataBase();
        return made;
    });
    return holder;
}

// Answers false as soon as one listed table is absent, so a database laid only partly is treated
// as needing the whole schema.
bool hasEveryTable(SqliteConnection& connection) {
    for (const char* table : kDataBaseTableNames) {
        if (!connection.tableExists(table)) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<HXDataBase> HXDataBase::sharedDataBase() {
    return sharedHolder().get();
}

void HXDataBase::cleanUp() {
    sharedHolder().reset();
}

std::string HXDataBase::userDirectory() {
    return CoreDunMar::userDirectoryPath();
}

void HXDataBase::initDataBase() {
    NS_DCHECK(!database_, "the database holder is initialised once, before it is shared");
    auto& files = ns::FileManager::defaultManager();
    std::string fileName = kDataBaseFileName;
    std::string name = ns::stringByDeletingPathExtension(fileName);
    std::string type = ns::pathExtension(fileName);
    std::optional<std::string> resource = ns::Bundle::main().pathForResource(name, type);

    std::string directory = userDirectory();
    std::string fullPath = ns::stringByAppendingPathComponent(directory, fileName);
    if (!files.fileExistsAtPath(fullPath)) {
        files.createDirectoryAtPath(directory, true);
        // A missing resource or a failed copy is only logged. Open then makes SQLite create an
        // empty file, which the schema step below fills.
        if (!resource || !files.copyItemAtPath(*resource, fullPath))
            ns::log("database: the shipped file was not copied");
    }

    auto database = std::make_shared<SqliteDatabaseOnThread>(fullPath);
    // When open fails, the holder still keeps the closed connection and the path. Callers then get
    // failing operations rather than a null database.
    if (database->open()) {
        std::optional<std::string> schemaPath =
            ns::Bundle::main().pathForResource(kDataBaseSchemaName, kDataBaseSchemaType);
        std::optional<std::string> schema =
            schemaPath ? ns::stringWithContentsOfFile(*schemaPath) : std::nullopt;
        database->inDatabase([&](SqliteConnection& connection) {
            if (hasEveryTable(connection)) return;
            if (!schema) {
                ns::log("database: tables missing and no schema in the bundle");
                return;
            }
            // The statements are the shipped file's own, safe to repeat over tables that do exist.
            connection.executeUpdate("BEGIN IMMEDIATE");
            bool laid = connection.executeStatements(*schema);
            connection.executeUpdate(laid ? "COMMIT" : "ROLLBACK");
            if (!laid) ns::log("database: the tables could not be created: " + connection.lastErrorMessage());
        });
    }

    // These are set only after the schema step, so the holder is complete before sharedHolder
    // returns it.
    dbFullPath_ = fullPath;
    database_ = std::move(database);
}

void HXDataBase::closeDataBase() {
    // The closed connection stays: callers that still ask get NO and no rows instead of nothing to ask.
    if (auto database = this->database()) database->close();
}
