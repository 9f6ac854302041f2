#pragma once
// One SQLite connection whose every open, close, prepare, bind, update and query start runs on its own serial
// queue, "com.dunmar.mavelotte.database_queue", synchronously for the caller. The rows of a query are stepped
// on the caller's thread, so SQLite runs in its serialized mode.
//
// Values always reach SQLite as bound parameters: pass one value per "?" (ns::Value(), missing or null, binds
// NULL).
//
// A transaction belongs to the connection, not to a caller. inTransaction runs BEGIN, the caller's statements
// and COMMIT (or ROLLBACK) as one task on the queue, so nobody else's statement can fall between them; that
// is the way to write several rows together. beginTransaction / commitTransaction / rollbackTransaction exist
// for callers that own the connection alone.
//
// The statements of executeUpdate, executeQuery and the connection handed to inTransaction and inDatabase are
// kept prepared after use (SqliteStatementCache) and run again for the same text; prepareStatement always
// makes a new one.
//
// Sequence: any thread; every call is a task on the database queue, waited for. The connection handed to
// inTransaction and inDatabase belongs to that task: debug builds check that its statements run on the queue.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "Dispatch/Queue.h"
#include "Foundation/Error.h"
#include "Foundation/Value.h"
#include "Utility/DataBase/SqliteConnection.h"
#include "Utility/DataBase/SqliteResultSet.h"
#include "Utility/DataBase/SqliteStatement.h"

struct sqlite3;

inline constexpr const char* kDatabaseQueueLabel = "com.dunmar.mavelotte.database_queue";

class SqliteDatabaseOnThread {
public:
    // Keeps the path and makes the queue; does not open.
    explicit SqliteDatabaseOnThread(std::string path);
    static std::shared_ptr<SqliteDatabaseOnThread> databaseWithPath(std::string path);
    // Closes first; statements still open keep SQLite's handle alive until they are finalised.
    ~SqliteDatabaseOnThread();
    SqliteDatabaseOnThread(const SqliteDatabaseOnThread&) = delete;
    SqliteDatabaseOnThread& operator=(const SqliteDatabaseOnThread&) = delete;

    const std::string& path() const { return path_; }
    const std::shared_ptr<dispatch::Queue>& database_queue() const { return queue_; }

    // Opens (SQLite creates an empty database where no file is) with a busy timeout of ten minutes. Opening
    // an open connection is misuse: throws ns::Exception NSInternalInconsistencyException.
    bool open();
    bool openAndReturnError(ns::Error* error);
    // Nothing when closed. Closing while a result set or statement is still open is misuse: throws
    // ns::Exception NSInternalInconsistencyException and the connection stays open.
    void close();
    bool goodConnection() const;
    sqlite3* sqliteHandle() const;

    bool executeUpdate(std::string_view sql, const ns::Array& values = {});
    bool executeUpdateAndReturnError(ns::Error* error, std::string_view sql, const ns::Array& values = {});
    // None when preparing or binding fails; the caller steps the rows.
    std::unique_ptr<SqliteResultSet> executeQuery(std::string_view sql, const ns::Array& values = {});
    std::unique_ptr<SqliteResultSet> executeQueryAndReturnError(ns::Error* error, std::string_view sql,
                                                                const ns::Array& values = {});
    SqliteStatement prepareStatement(std::string_view sql);
    SqliteStatement prepareStatement(std::string_view sql, ns::Error* error);

    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();

    // One task on the queue: BEGIN DEFERRED, work, then COMMIT when work answers YES (ROLLBACK when it
    // answers NO, when the commit fails, or when work throws; the exception then goes on to the caller). YES
    // only when the commit succeeded.
    bool inTransaction(const std::function<bool(SqliteConnection&)>& work);
    // Runs work as one task on the queue, outside any transaction of its own: a look-up and the write that
    // depends on it, with nobody else's statement between them.
    template <class Fn>
    auto inDatabase(Fn&& work) -> std::invoke_result_t<Fn&, SqliteConnection&> {
        return onQueue([&] {
            SqliteConnection connection(handle_, statements_.get(), queue_.get());
            return work(connection);
        });
    }

    bool tableExists(std::string_view name);
    std::int64_t lastInsertRowId();
    int lastErrorCode();
    std::string lastErrorMessage();

private:
    // Runs fn synchronously on the queue; an exception fn throws reaches the caller instead of ending the
    // queue.
    template <class Fn>
    auto onQueue(Fn&& fn) -> std::invoke_result_t<Fn&> {
        using Result = std::invoke_result_t<Fn&>;
        std::exception_ptr failure;
        if constexpr (std::is_void_v<Result>) {
            queue_->sync([&] {
                try {
                    fn();
                } catch (...) {
                    failure = std::current_exception();
                }
            });
            if (failure) std::rethrow_exception(failure);
        } else {
            auto result = queue_->sync([&]() -> std::optional<Result> {
                try {
                    return fn();
                } catch (...) {
                    failure = std::current_exception();
                    return std::nullopt;
                }
            });
            if (failure) std::rethrow_exception(failure);
            return std::move(*result);
        }
    }

    const std::string path_;
    const std::shared_ptr<dispatch::Queue> queue_;
    // Written only on the queue; read elsewhere by goodConnection.
    std::atomic<sqlite3*> handle_{nullptr};
    // Shared with the leased statements, which hand themselves back from the threads that read them.
    const std::shared_ptr<SqliteStatementCache> statements_ = std::make_shared<SqliteStatementCache>();
};
