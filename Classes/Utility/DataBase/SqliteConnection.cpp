/*
 * Runs SQL on a raw SQLite handle for code already on the connection's queue, and turns each
 * failure into an ns::Error carrying the statement text and SQLite's code and message. Updates and
 * queries go through reusableStatement, which takes an idle cached statement of the same text, or
 * else prepares one and leases it to the cache. prepareStatement refuses text holding more than
 * one statement. Schema-changing updates and scripts bypass or flush the cache so that later
 * statements are prepared again. Without a handle, every operation fails with a not-open error or
 * answers a neutral value.
 */
#include "Utility/DataBase/SqliteConnection.h"

#include <sqlite3.h>

#include <cctype>

#include "Dispatch/Queue.h"
#include "Foundation/ScopeGuard.h"

namespace {

// What prepare leaves behind a statement: blanks and semicolons are fine, anything else is a second
// statement.
bool isOnlySeparators(const char* tail, const char* end) {
    // A null tail makes the loop run zero times, and it counts as nothing left over. For "SELECT
    // 1; SELECT 2" the tail is " SELECT 2", and the S fails the test.
    for (const char* p = tail; p && p < end; ++p) {
        if (*p != ';' && !std::isspace(static_cast<unsigned char>(*p))) return false;
    }
    return true;
}

// CREATE, DROP and ALTER change the schema under the idle statements: they run uncached and the idle
// statements are dropped afterwards, so a statement of a table that went away fails when prepared again, as
// it did before statements were kept.
bool changesSchema(std::string_view sql) {
    // Skips leading whitespace, then compares the first word case-insensitively: "  create table
    // t(x)" matches CREATE.
    std::size_t at = 0;
    while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at]))) ++at;
    auto startsWith = [&](std::string_view word) {
        // The index never passes the size, so the subtraction cannot wrap; a word longer than the
        // rest of the text simply does not match.
        if (sql.size() - at < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (std::toupper(static_cast<unsigned char>(sql[at + i])) != word[i]) return false;
        }
        return true;
    };
    return startsWith("CREATE") || startsWith("DROP") || startsWith("ALTER");
}

}  // namespace

void SqliteConnection::checkSequence() const {
    if (queue_) DISPATCH_ASSERT_ON_QUEUE(*queue_);
}

void SqliteConnection::fillError(ns::Error* error, long code, const std::string& description,
                                 std::string_view sql) const {
    // A null error pointer means the caller wants only the failure result, not the details.
    if (!error) return;
    ns::Dictionary info;
    info.set(ns::NSLocalizedDescriptionKey, description);
    if (!sql.empty()) info.set(SqliteErrorStatementKey, std::string(sql));
    // These are read right after the failing call, so they are SQLite's code and message for it.
    // Without a handle they are SQLITE_MISUSE and "not open".
    info.set(SqliteErrorCodeKey, lastErrorCode());
    info.set(SqliteErrorMessageKey, lastErrorMessage());
    *error = ns::Error(SqliteDatabaseErrorDomain, code, std::move(info));
}

SqliteStatement SqliteConnection::prepareStatement(std::string_view sql, ns::Error* error) const {
    checkSequence();
    if (!handle_) {
        fillError(error, SqliteDatabaseErrorStatement, "The SQLite database is not open.", sql);
        return {};
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // The length is passed, so SQLite reads only the view, which need not end in a null byte. The
    // tail marks where the first statement ends.
    int rc = sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    SqliteStatement statement(raw);
    // Empty or comment-only text gives SQLITE_OK with no statement, and it is refused here as
    // well.
    if (rc != SQLITE_OK || !statement) {
        fillError(error, SqliteDatabaseErrorStatement, "An error occured parsing the provided SQL statement.",
                  sql);
        return {};
    }
    if (!isOnlySeparators(tail, sql.data() + sql.size())) {
        fillError(error, SqliteDatabaseErrorStatement,
                  "Multiple SQL statements were provided for a single query.", sql);
        return {};
    }
    return statement;
}

SqliteStatement SqliteConnection::reusableStatement(std::string_view sql, ns::Error* error) const {
    // Without a cache there is nothing to reuse. Without a handle, prepareStatement reports the
    // not-open error.
    if (!cache_ || !handle_) return prepareStatement(sql, error);
    // A hit skips preparing. A miss prepares, and on success hands the raw statement to the cache,
    // which leases it out.
    if (SqliteStatement idle = cache_->take(sql)) return idle;
    SqliteStatement fresh = prepareStatement(sql, error);
    return fresh ? cache_->lease(fresh.release()) : SqliteStatement();
}

bool SqliteConnection::executeUpdate(std::string_view sql, const ns::Array& values, ns::Error* error) const {
    checkSequence();
    if (cache_ && changesSchema(sql)) {
        // A copy of this connection without the cache runs the change, so its statement is never
        // kept against the old schema.
        const bool done = SqliteConnection(handle_, nullptr, queue_).executeUpdate(sql, values, error);
        cache_->dropIdle();
        return done;
    }
    SqliteStatement statement = reusableStatement(sql, error);
    if (!statement) return false;
    if (!statement.bindValues(values)) {
        fillError(error, SqliteDatabaseErrorBind, "The values could not be bound to the SQL statement.", sql);
        return false;
    }
    int rc;
    // Any rows are stepped through and discarded, so an update that returns rows still runs to
    // SQLITE_DONE.
    do {
        rc = sqlite3_step(statement.get());
    } while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE) {
        fillError(error, SqliteDatabaseErrorExecute, "The SQL statement could not be executed.", sql);
        return false;
    }
    return true;
}

std::unique_ptr<SqliteResultSet> SqliteConnection::executeQuery(std::string_view sql, const ns::Array& values,
                                                                ns::Error* error) const {
    checkSequence();
    SqliteStatement statement = reusableStatement(sql, error);
    if (!statement) return nullptr;
    if (!statement.bindValues(values)) {
        fillError(error, SqliteDatabaseErrorBind, "The values could not be bound to the SQL statement.", sql);
        return nullptr;
    }
    return std::make_unique<SqliteResultSet>(std::move(statement));
}

bool SqliteConnection::executeStatements(const std::string& sql, ns::Error* error) const {
    checkSequence();
    if (!handle_) {
        fillError(error, SqliteDatabaseErrorStatement, "The SQLite database is not open.", sql);
        return false;
    }
    // A script may change the schema under the idle statements.
    ns::ScopeGuard dropIdle([this] {
        if (cache_) cache_->dropIdle();
    });
    // sqlite3_exec runs the statements in order and stops at the first error. Earlier statements
    // stay applied unless the caller wraps the script in a transaction.
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        fillError(error, SqliteDatabaseErrorExecute, "The SQL statements could not be executed.", sql);
        return false;
    }
    return true;
}

bool SqliteConnection::tableExists(std::string_view name) const {
    // Only type 'table' counts, so an index or view with that name does not. The name is bound,
    // not pasted into the SQL text.
    auto rows = executeQuery("SELECT name FROM SQLITE_MASTER WHERE name = ? and type = ?",
                             {std::string(name), "table"});
    // A query that fails to prepare or bind counts as the table being absent.
    return rows && rows->next();
}

std::int64_t SqliteConnection::lastInsertRowId() const {
    return handle_ ? sqlite3_last_insert_rowid(handle_) : 0;
}

int SqliteConnection::changes() const {
    return handle_ ? sqlite3_changes(handle_) : 0;
}

int SqliteConnection::lastErrorCode() const {
    // SQLITE_MISUSE stands in for a connection that is not open.
    return handle_ ? sqlite3_errcode(handle_) : SQLITE_MISUSE;
}

std::string SqliteConnection::lastErrorMessage() const {
    const char* message = handle_ ? sqlite3_errmsg(handle_) : nullptr;
    return message ? message : "not open";
}
