/*
 * Owns one SQLite handle and a statement cache, and runs every operation as a synchronous task on
 * its serial queue. This goes through onQueue, or through inDatabase, which wraps the handle,
 * cache and queue in a short-lived SqliteConnection. Only open and close write the handle, both on
 * the queue. The cache keeps statements only while a handle is open; close turns keeping off and
 * drops idle statements before closing, so SQLite does not refuse. The convenience calls forward
 * to SqliteConnection inside inDatabase, and inTransaction brackets the caller's work with BEGIN
 * and COMMIT or ROLLBACK within the same task.
 */
#include "Utility/DataBase/SqliteDatabaseOnThread.h"

#include <sqlite3.h>

#include "Foundation/Log.h"
#include "Foundation/ScopeGuard.h"

namespace {

// Ten minutes: a statement waits this long for a lock another connection holds before it fails.
constexpr int kBusyTimeoutMilliseconds = 600000;

// A null handle means SQLite could not even allocate one, so the code falls back to
// SQLITE_CANTOPEN and "out of memory".
void fillOpenError(ns::Error* error, long code, const std::string& description, sqlite3* handle) {
    if (!error) return;
    ns::Dictionary info;
    info.set(ns::NSLocalizedDescriptionKey, description);
    info.set(SqliteErrorCodeKey, handle ? sqlite3_errcode(handle) : SQLITE_CANTOPEN);
    const char* message = handle ? sqlite3_errmsg(handle) : nullptr;
    info.set(SqliteErrorMessageKey, std::string(message ? message : "out of memory"));
    *error = ns::Error(SqliteDatabaseErrorDomain, code, std::move(info));
}

}  // namespace

SqliteDatabaseOnThread::SqliteDatabaseOnThread(std::string path)
    : path_(std::move(path)), queue_(dispatch::Queue::serial(kDatabaseQueueLabel)) {}

std::shared_ptr<SqliteDatabaseOnThread> SqliteDatabaseOnThread::databaseWithPath(std::string path) {
    return std::make_shared<SqliteDatabaseOnThread>(std::move(path));
}

SqliteDatabaseOnThread::~SqliteDatabaseOnThread() {
    // Keeping is turned off before idle statements are dropped, so no statement handed back
    // afterwards is kept against a handle about to close.
    statements_->setKeeping(false);
    statements_->dropIdle();
    // close_v2 never refuses: a result set someone still holds keeps SQLite's handle until it is finalised.
    if (sqlite3* handle = handle_.exchange(nullptr)) sqlite3_close_v2(handle);
}

bool SqliteDatabaseOnThread::open() {
    return openAndReturnError(nullptr);
}

bool SqliteDatabaseOnThread::openAndReturnError(ns::Error* error) {
    return onQueue([&] {
        // The check runs on the queue, so two opens from different threads cannot both pass it.
        if (handle_.load()) {
            throw ns::Exception(
                ns::NSInternalInconsistencyException,
                "The SQLite database at '" + path_ + "' is already open. Is open called twice?");
        }
        sqlite3* handle = nullptr;
        // FULLMUTEX: rows are stepped on callers' threads while the queue runs other statements.
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
        // On failure SQLite may still return a handle that carries the error message. It is read
        // for the error and then released; closing a null handle does nothing.
        if (sqlite3_open_v2(path_.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
            fillOpenError(error, SqliteDatabaseErrorOpen, "The SQLite database file could not be found.",
                          handle);
            sqlite3_close(handle);
            return false;
        }
        if (sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds) != SQLITE_OK) {
            fillOpenError(error, SqliteDatabaseErrorBusyTimeout,
                          "The SQLite database busy timeout could not be set due to an internal error.",
                          handle);
            sqlite3_close(handle);
            return false;
        }
        // The handle is stored only after the timeout is set, so goodConnection on another thread
        // sees a handle only once it is fully configured.
        handle_.store(handle);
        // Caching starts only once there is an open handle for the statements to belong to.
        statements_->setKeeping(true);
        return true;
    });
}

void SqliteDatabaseOnThread::close() {
    onQueue([&] {
        sqlite3* handle = handle_.load();
        if (!handle) return;
        // Kept statements would hold the connection open; leased ones are the caller's leak.
        statements_->setKeeping(false);
        statements_->dropIdle();
        // SQLITE_BUSY means statements are still unfinalised. The handle stays stored and keeping
        // is restored, so the connection works as it did before the call.
        if (sqlite3_close(handle) == SQLITE_BUSY) {
            statements_->setKeeping(true);
            throw ns::Exception(
                ns::NSInternalInconsistencyException,
                "The SQLite database at '" + path_ +
                    "' can not be closed, as the implementation has leaked prepared statements");
        }
        // The handle is cleared only after a successful close.
        handle_.store(nullptr);
    });
}

bool SqliteDatabaseOnThread::goodConnection() const {
    return handle_.load() != nullptr;
}

sqlite3* SqliteDatabaseOnThread::sqliteHandle() const {
    return handle_.load();
}

bool SqliteDatabaseOnThread::executeUpdate(std::string_view sql, const ns::Array& values) {
    return executeUpdateAndReturnError(nullptr, sql, values);
}

bool SqliteDatabaseOnThread::executeUpdateAndReturnError(ns::Error* error, std::string_view sql,
                                                         const ns::Array& values) {
    return inDatabase(
        [&](SqliteConnection& connection) { return connection.executeUpdate(sql, values, error); });
}

std::unique_ptr<SqliteResultSet> SqliteDatabaseOnThread::executeQuery(std::string_view sql,
                                                                      const ns::Array& values) {
    return executeQueryAndReturnError(nullptr, sql, values);
}

std::unique_ptr<SqliteResultSet> SqliteDatabaseOnThread::executeQueryAndReturnError(ns::Error* error,
                                                                                    std::string_view sql,
                                                                                    const ns::Array& values) {
    return inDatabase(
        [&](SqliteConnection& connection) { return connection.executeQuery(sql, values, error); });
}

SqliteStatement SqliteDatabaseOnThread::prepareStatement(std::string_view sql) {
    return prepareStatement(sql, nullptr);
}

SqliteStatement SqliteDatabaseOnThread::prepareStatement(std::string_view sql, ns::Error* error) {
    return inDatabase([&](SqliteConnection& connection) { return connection.prepareStatement(sql, error); });
}

bool SqliteDatabaseOnThread::beginTransaction() {
    // DEFERRED takes no lock until the first read or write. Each of these three calls is its own
    // queue task.
    return executeUpdate("BEGIN DEFERRED");
}
bool SqliteDatabaseOnThread::commitTransaction() {
    return executeUpdate("COMMIT");
}
bool SqliteDatabaseOnThread::rollbackTransaction() {
    return executeUpdate("ROLLBACK");
}

bool SqliteDatabaseOnThread::inTransaction(const std::function<bool(SqliteConnection&)>& work) {
    return inDatabase([&](SqliteConnection& connection) {
        // A failed BEGIN, such as one issued while a transaction is already open, leaves nothing
        // of this call to roll back.
        if (!connection.executeUpdate("BEGIN DEFERRED")) return false;
        // Work that throws leaves no transaction open behind it.
        ns::ScopeGuard rollback([&] { connection.executeUpdate("ROLLBACK"); });
        const bool keep = work(connection);
        // Dismissed once work returns, whether YES or NO, so ending the transaction falls to the
        // autocommit check below.
        rollback.dismiss();
        if (keep && connection.executeUpdate("COMMIT")) return true;
        // A failed COMMIT leaves the transaction open; end it so the next caller does not inherit it.
        if (!sqlite3_get_autocommit(connection.handle())) connection.executeUpdate("ROLLBACK");
        return false;
    });
}

bool SqliteDatabaseOnThread::tableExists(std::string_view name) {
    return inDatabase([&](SqliteConnection& connection) { return connection.tableExists(name); });
}

std::int64_t SqliteDatabaseOnThread::lastInsertRowId() {
    // This is a separate task from the caller's insert, so another caller's insert may come
    // between them. To read the id of one's own insert, read it inside the same inDatabase task.
    return inDatabase([](SqliteConnection& connection) { return connection.lastInsertRowId(); });
}

int SqliteDatabaseOnThread::lastErrorCode() {
    // This reports the connection's last call, whichever caller made it.
    return inDatabase([](SqliteConnection& connection) { return connection.lastErrorCode(); });
}

std::string SqliteDatabaseOnThread::lastErrorMessage() {
    return inDatabase([](SqliteConnection& connection) { return connection.lastErrorMessage(); });
}
