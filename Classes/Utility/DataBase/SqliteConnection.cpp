#include "Utility/DataBase/SqliteConnection.h"

#include <sqlite3.h>

#include <cctype>

namespace {

// What prepare leaves behind a statement: blanks and semicolons are fine, anything else is a second
// statement.
bool isOnlySeparators(const char* tail, const char* end) {
    for (const char* p = tail; p && p < end; ++p) {
        if (*p != ';' && !std::isspace(static_cast<unsigned char>(*p))) return false;
    }
    return true;
}

}  // namespace

void SqliteConnection::fillError(ns::Error* error, long code, const std::string& description,
                                 std::string_view sql) const {
    if (!error) return;
    ns::Dictionary info;
    info.set(ns::NSLocalizedDescriptionKey, description);
    if (!sql.empty()) info.set(SqliteErrorStatementKey, std::string(sql));
    info.set(SqliteErrorCodeKey, lastErrorCode());
    info.set(SqliteErrorMessageKey, lastErrorMessage());
    *error = ns::Error(SqliteDatabaseErrorDomain, code, std::move(info));
}

SqliteStatement SqliteConnection::prepareStatement(std::string_view sql, ns::Error* error) const {
    if (!handle_) {
        fillError(error, SqliteDatabaseErrorStatement, "The SQLite database is not open.", sql);
        return {};
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
    SqliteStatement statement(raw);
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

bool SqliteConnection::executeUpdate(std::string_view sql, const ns::Array& values, ns::Error* error) const {
    SqliteStatement statement = prepareStatement(sql, error);
    if (!statement) return false;
    if (!statement.bindValues(values)) {
        fillError(error, SqliteDatabaseErrorBind, "The values could not be bound to the SQL statement.", sql);
        return false;
    }
    int rc;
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
    SqliteStatement statement = prepareStatement(sql, error);
    if (!statement) return nullptr;
    if (!statement.bindValues(values)) {
        fillError(error, SqliteDatabaseErrorBind, "The values could not be bound to the SQL statement.", sql);
        return nullptr;
    }
    return std::make_unique<SqliteResultSet>(std::move(statement));
}

bool SqliteConnection::executeStatements(const std::string& sql, ns::Error* error) const {
    if (!handle_) {
        fillError(error, SqliteDatabaseErrorStatement, "The SQLite database is not open.", sql);
        return false;
    }
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        fillError(error, SqliteDatabaseErrorExecute, "The SQL statements could not be executed.", sql);
        return false;
    }
    return true;
}

bool SqliteConnection::tableExists(std::string_view name) const {
    auto rows = executeQuery("SELECT name FROM SQLITE_MASTER WHERE name = ? and type = ?",
                             {std::string(name), "table"});
    return rows && rows->next();
}

std::int64_t SqliteConnection::lastInsertRowId() const {
    return handle_ ? sqlite3_last_insert_rowid(handle_) : 0;
}

int SqliteConnection::changes() const {
    return handle_ ? sqlite3_changes(handle_) : 0;
}

int SqliteConnection::lastErrorCode() const {
    return handle_ ? sqlite3_errcode(handle_) : SQLITE_MISUSE;
}

std::string SqliteConnection::lastErrorMessage() const {
    const char* message = handle_ ? sqlite3_errmsg(handle_) : nullptr;
    return message ? message : "not open";
}
