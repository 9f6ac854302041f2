/*
 * Owns prepared statements and pools them per connection. A SqliteStatement holds the raw handle
 * plus a weak link to the cache it was leased from. finalize locks that link and either hands the
 * handle back through giveBack or finalises it when there is no cache. The cache keeps idle
 * statements oldest first under a mutex: take searches from the newest for an exact SQL match and
 * removes it, and giveBack rewinds and clears a statement before appending it, evicting the oldest
 * when full. sqlite3_finalize is always called outside the mutex.
 */
#include "Utility/DataBase/SqliteStatement.h"

#include <sqlite3.h>

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The self-move check keeps this from finalising the very statement it is about to take
        // over.
        finalize();
        home_ = std::move(other.home_);
        // release also clears the other side's home, so the moved-from object's destructor does
        // nothing.
        statement_ = other.release();
    }
    return *this;
}

sqlite3_stmt* SqliteStatement::release() {
    sqlite3_stmt* statement = statement_;
    statement_ = nullptr;
    home_.reset();
    return statement;
}

int SqliteStatement::parameterCount() const {
    return statement_ ? sqlite3_bind_parameter_count(statement_) : 0;
}

namespace {

int bindValue(sqlite3_stmt* statement, int index, const ns::Value& value) {
    using Kind = ns::Value::Kind;
    switch (value.kind()) {
        case Kind::Missing:
        case Kind::Null:
            return sqlite3_bind_null(statement, index);
        case Kind::Bool:
        case Kind::Integer:
            return sqlite3_bind_int64(statement, index, *value.integer());
        case Kind::Double:
            return sqlite3_bind_double(statement, index, *value.number());
        case Kind::Date:
            return sqlite3_bind_double(statement, index, value.date()->timeIntervalSince1970());
        case Kind::Text: {
            const std::string& text = *value.textPtr();
            return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        }
        case Kind::Data: {
            const ns::Data& data = *value.data();
            // A null pointer would bind NULL; an empty archive is still a value.
            static const unsigned char empty = 0;
            const void* bytes = data.empty() ? &empty : data.data();
            return sqlite3_bind_blob64(statement, index, bytes, data.size(), SQLITE_TRANSIENT);
        }
        default: {
            std::string text = value.description();
            return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        }
    }
}

}  // namespace

bool SqliteStatement::bindValues(const ns::Array& values) {
    if (!statement_) return false;
    int count = sqlite3_bind_parameter_count(statement_);
    if (static_cast<std::size_t>(count) != values.size()) return false;
    for (int i = 0; i < count; ++i) {
        // SQLite numbers parameters from 1, so values[0] binds to ?1. The first failed bind stops
        // the loop, leaving the earlier parameters bound.
        if (bindValue(statement_, i + 1, values[static_cast<std::size_t>(i)]) != SQLITE_OK) return false;
    }
    return true;
}

void SqliteStatement::reset() {
    if (!statement_) return;
    // Rewinding comes first; clear_bindings then sets every parameter back to NULL for the next
    // run.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void SqliteStatement::finalize() {
    if (!statement_) return;
    // The home is locked before release, because release resets home_.
    std::shared_ptr<SqliteStatementCache> home = home_.lock();
    sqlite3_stmt* statement = release();
    if (home)
        home->giveBack(statement);
    else
        sqlite3_finalize(statement);
}

std::string SqliteStatement::sql() const {
    const char* text = statement_ ? sqlite3_sql(statement_) : nullptr;
    return text ? text : "";
}

SqliteStatement SqliteStatementCache::take(std::string_view sql) {
    std::lock_guard<std::mutex> guard(lock_);
    // With keeping off, an empty statement tells the caller to prepare a fresh one.
    if (!keeping_) return {};
    // Newest first: a statement run again soon is likely the one just given back.
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
        if (it->sql == sql) {
            sqlite3_stmt* statement = it->statement;
            // A reverse iterator's base points one past its element, so std::next(it).base()
            // addresses the matched entry itself.
            idle_.erase(std::next(it).base());
            // weak_from_this is empty unless the cache is owned by a shared_ptr, and in that case
            // the leased statement is finalised when dropped.
            return SqliteStatement(statement, weak_from_this());
        }
    }
    return {};
}

SqliteStatement SqliteStatementCache::lease(sqlite3_stmt* prepared) {
    return SqliteStatement(prepared, weak_from_this());
}

void SqliteStatementCache::giveBack(sqlite3_stmt* statement) {
    if (!statement) return;
    // Rewinding ends the statement's read of the database, whoever holds the cache's lock.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const char* text = sqlite3_sql(statement);
    // The returning statement is the default victim, so with keeping off or no SQL text it is
    // finalised below.
    sqlite3_stmt* evicted = statement;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (keeping_ && text) {
            // With 32 idle entries, the oldest is evicted and the returned statement appended, so
            // the count stays at 32.
            if (idle_.size() < kCapacity) {
                evicted = nullptr;
            } else {
                evicted = idle_.front().statement;
                idle_.erase(idle_.begin());
            }
            idle_.push_back({text, statement});
        }
    }
    if (evicted) sqlite3_finalize(evicted);
}

void SqliteStatementCache::dropIdle() {
    std::vector<Idle> dropped;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The swap empties the list under the lock while the finalising runs outside it.
        // Statements returned meanwhile go into the new empty list if keeping is on.
        dropped.swap(idle_);
    }
    for (const Idle& idle : dropped) sqlite3_finalize(idle.statement);
}

void SqliteStatementCache::setKeeping(bool keeping) {
    std::lock_guard<std::mutex> guard(lock_);
    keeping_ = keeping;
}

std::size_t SqliteStatementCache::idleCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return idle_.size();
}
