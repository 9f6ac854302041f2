#pragma once
// One prepared SQLite statement, owned: finalised when the holder goes, so no path can leak it and leave the
// connection unable to close. Move-only.

#include <string>

#include "Foundation/Value.h"

struct sqlite3_stmt;

class SqliteStatement {
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~SqliteStatement() { finalize(); }
    SqliteStatement(SqliteStatement&& other) noexcept : statement_(other.release()) {}
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    sqlite3_stmt* release();

    int parameterCount() const;
    // Binds the values to the positional parameters in order: text as UTF-8, data as a blob (empty data as an
    // empty blob, not NULL), a date as seconds since 1970, a bool or integer as an integer, a double as a
    // double, missing or null as NULL, anything else as its "%@" text. NO when the count differs from the
    // statement's parameters: a short list would run the statement with NULLs nobody meant.
    bool bindValues(const ns::Array& values);
    // Clears the bindings and rewinds, so the statement can run again.
    void reset();
    void finalize();
    std::string sql() const;

private:
    sqlite3_stmt* statement_ = nullptr;
};
