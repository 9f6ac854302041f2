#pragma once
// The process-wide holder of the app's database file, DQDataBase.sqlite in the user directory, and of its one
// connection. On first use the file is copied there from the app bundle (never replaced afterwards) and
// opened for the life of the process.
//
// Sequence: any thread. The connection and the path are set by initDataBase before sharedDataBase hands the
// holder out and are never replaced, so they are read without a lock; the connection runs its statements on
// its own database queue.

#include <memory>
#include <string>

#include "Utility/DataBase/SqliteDatabaseOnThread.h"

inline constexpr const char* kDataBaseFileName = "DQDataBase.sqlite";
// The shipped tables as statements; the bundle carries it beside the database built from it.
inline constexpr const char* kDataBaseSchemaName = "DQDataBase";
inline constexpr const char* kDataBaseSchemaType = "sql";

class HXDataBase {
public:
    // Created on the first call, by one caller only, with initDataBase.
    static std::shared_ptr<HXDataBase> sharedDataBase();
    // Releases the holder; the next sharedDataBase makes a new one.
    static void cleanUp();

    HXDataBase() = default;
    HXDataBase(const HXDataBase&) = delete;
    HXDataBase& operator=(const HXDataBase&) = delete;

    // Copies the shipped file when the user directory has none, opens it, and lays the shipped tables into a
    // database that lacks them (a copy that failed leaves SQLite an empty file). Once per holder, before it
    // is shared.
    void initDataBase();
    // Closes the connection; its operations then answer NO and give no rows.
    void closeDataBase();

    const std::shared_ptr<SqliteDatabaseOnThread>& database() const { return database_; }
    const std::string& dbFullPath() const { return dbFullPath_; }

    // The user directory the file lives in: the core's userPath (the documents folder's "DQ"), derived the
    // same way, so the store needs no core object.
    static std::string userDirectory();

private:
    std::shared_ptr<SqliteDatabaseOnThread> database_;
    std::string dbFullPath_;
};
