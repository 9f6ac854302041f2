#pragma once
// One prepared SQLite statement, owned: finalised when the holder goes (or, for one leased from a
// connection's SqliteStatementCache, rewound and handed back to it), so no path can leak it and leave the
// connection unable to close. Move-only.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Value.h"

struct sqlite3_stmt;
class SqliteStatementCache;

class SqliteStatement {
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    // A statement that goes back to `home` instead of being finalised, while home is there.
    SqliteStatement(sqlite3_stmt* statement, std::weak_ptr<SqliteStatementCache> home)
        : statement_(statement), home_(std::move(home)) {}
    ~SqliteStatement() { finalize(); }
    SqliteStatement(SqliteStatement&& other) noexcept : home_(std::move(other.home_)) {
        statement_ = other.release();
    }
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    // The caller owns the statement from now on (it is no longer handed back to a cache).
    sqlite3_stmt* release();

    int parameterCount() const;
    // Binds the values to the positional parameters in order: text as UTF-8, data as a blob (empty data as an
    // empty blob, not NULL), a date as seconds since 1970, a bool or integer as an integer, a double as a
    // double, missing or null as NULL, anything else as its "%@" text. NO when the count differs from the
    // statement's parameters: a short list would run the statement with NULLs nobody meant.
    bool bindValues(const ns::Array& values);
    // Clears the bindings and rewinds, so the statement can run again.
    void reset();
    // Finalises, or hands a leased statement back to its cache.
    void finalize();
    std::string sql() const;

private:
    sqlite3_stmt* statement_ = nullptr;
    std::weak_ptr<SqliteStatementCache> home_;
};

// The idle prepared statements of one connection, by their SQL text, so a statement run again is not parsed
// again. A statement is either idle here or leased to exactly one SqliteStatement; leases are taken on the
// database queue and come back from whatever thread drops the result set (rewound, bindings cleared, so an
// idle statement holds no lock), hence the mutex. The connection drops the idle statements before it closes
// and whenever its schema may have changed; a statement coming back after that, or when the cache is full,
// is finalised.
class SqliteStatementCache : public std::enable_shared_from_this<SqliteStatementCache> {
public:
    static constexpr std::size_t kCapacity = 32;

    SqliteStatementCache() = default;
    ~SqliteStatementCache() { dropIdle(); }
    SqliteStatementCache(const SqliteStatementCache&) = delete;
    SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

    // An idle statement of exactly this text, leased; none when there is none (or keeping is off).
    SqliteStatement take(std::string_view sql);
    // A statement just prepared, leased so that it comes back here.
    SqliteStatement lease(sqlite3_stmt* prepared);
    // Rewinds the statement and keeps it, or finalises it when keeping is off or the cache is full.
    void giveBack(sqlite3_stmt* statement);
    // Finalises every idle statement; leased ones come back as usual.
    void dropIdle();
    // Off while the connection is closed: statements coming back are finalised.
    void setKeeping(bool keeping);
    std::size_t idleCount() const;

private:
    struct Idle {
        std::string sql;
        sqlite3_stmt* statement;
    };
    mutable std::mutex lock_;
    std::vector<Idle> idle_;  // oldest first
    bool keeping_ = true;
};
