#pragma once
// The statements of an open connection, run directly on the calling thread. Only code already running on the
// connection's database queue holds one: the work handed to SqliteDatabaseOnThread::inTransaction and
// inDatabase, and the connection's own operations. Statements inside a transaction must come through here;
// going through SqliteDatabaseOnThread again would wait on the queue they already run on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Foundation/Error.h"
#include "Foundation/Value.h"
#include "Utility/DataBase/SqliteResultSet.h"
#include "Utility/DataBase/SqliteStatement.h"

struct sqlite3;
namespace dispatch {
class Queue;
}

// Error values of the connection: domain, codes, and the userInfo keys beside the description.
inline constexpr const char* SqliteDatabaseErrorDomain = "SqliteDatabaseErrorDomain";
inline constexpr const char* SqliteErrorStatementKey = "SQLStatement";
inline constexpr const char* SqliteErrorCodeKey = "SQLiteErrorCode";
inline constexpr const char* SqliteErrorMessageKey = "SQLiteErrorMessage";
enum : long {
    SqliteDatabaseErrorBusyTimeout = 0,
    SqliteDatabaseErrorOpen = 1,
    SqliteDatabaseErrorBind = 2,
    SqliteDatabaseErrorStatement = 3,
    SqliteDatabaseErrorExecute = 4,
};

class SqliteConnection {
public:
    // With a cache, executeUpdate and executeQuery run its idle statements of the same text instead of
    // preparing them again (see SqliteStatementCache). With a queue, the connection's queue, debug builds
    // check that its statements run there: a connection kept past its task would run them beside the queue's
    // own.
    explicit SqliteConnection(sqlite3* handle, SqliteStatementCache* cache = nullptr,
                              const dispatch::Queue* queue = nullptr)
        : handle_(handle), cache_(cache), queue_(queue) {}

    bool isOpen() const { return handle_ != nullptr; }
    sqlite3* handle() const { return handle_; }

    // Prepares one statement; none (and the error) when SQLite refuses it or the text holds a second
    // statement.
    SqliteStatement prepareStatement(std::string_view sql, ns::Error* error = nullptr) const;
    // Prepares, binds (one value per parameter, see SqliteStatement::bindValues), runs to the end, finalises.
    bool executeUpdate(std::string_view sql, const ns::Array& values = {}, ns::Error* error = nullptr) const;
    // Prepares and binds; the caller steps the rows. None when preparing or binding fails.
    std::unique_ptr<SqliteResultSet> executeQuery(std::string_view sql, const ns::Array& values = {},
                                                  ns::Error* error = nullptr) const;
    // Runs a script of several statements (a shipped schema); stops at the first that fails.
    bool executeStatements(const std::string& sql, ns::Error* error = nullptr) const;

    bool tableExists(std::string_view name) const;
    std::int64_t lastInsertRowId() const;
    int changes() const;  // rows the last update changed
    int lastErrorCode() const;
    std::string lastErrorMessage() const;

private:
    void fillError(ns::Error* error, long code, const std::string& description, std::string_view sql) const;
    // An idle statement of the cache, else a fresh one (leased to the cache when there is one).
    SqliteStatement reusableStatement(std::string_view sql, ns::Error* error) const;
    void checkSequence() const;

    sqlite3* handle_;
    SqliteStatementCache* cache_;
    const dispatch::Queue* queue_;
};
