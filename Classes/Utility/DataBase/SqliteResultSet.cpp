/*
 * Wraps one SQLite prepared statement as a cursor over its rows, read column by column by name.
 * The constructor stores every column name folded to lower case, once. Each by-name read goes
 * through columnIndexForName, a linear scan, and then through typeAt. typeAt reports NULL when
 * there is no current row or the index is -1, so an unknown column, a read before next and a read
 * after close all land in each getter's NULL branch. next steps the statement and records whether
 * a row is there, and close finalises through SqliteStatement and clears that flag.
 */
#include "Utility/DataBase/SqliteResultSet.h"

#include <sqlite3.h>

#include "Foundation/TextHelpers.h"

namespace {

// ASCII only, as SQLite folds the case of names; every column of every row is looked up through this.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is folded here; `folded` must already be lower case, as the names stored by the
// constructor are. So "ID" matches a stored "id", and a length difference fails before any
// character is compared.
bool equalsIgnoringCase(std::string_view folded, std::string_view text) {
    if (folded.size() != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (folded[i] != lower(text[i])) return false;
    }
    return true;
}

}  // namespace

SqliteResultSet::SqliteResultSet(SqliteStatement statement) : statement_(std::move(statement)) {
    // A null statement leaves no columns, so every name lookup gives -1 and every read gives its
    // NULL result.
    if (!statement_) return;
    int count = sqlite3_column_count(statement_.get());
    columns_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement_.get(), i);
        // A null name is stored as empty text so that each position in columns_ stays equal to
        // SQLite's column number.
        columns_.push_back(ns::lowercaseString(name ? name : ""));
    }
}

bool SqliteResultSet::next() {
    if (!statement_) return false;
    // SQLITE_DONE and any error both leave onRow_ false, so later reads take their NULL branches
    // instead of reading a finished statement.
    onRow_ = sqlite3_step(statement_.get()) == SQLITE_ROW;
    return onRow_;
}

void SqliteResultSet::close() {
    // finalize either finalises the statement or hands it back to its cache; afterwards isClosed
    // is true and next returns false.
    statement_.finalize();
    onRow_ = false;
}

int SqliteResultSet::columnIndexForName(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // The first match wins, so when two columns share a name (two joined tables' "id"), the
        // earlier column is read.
        if (equalsIgnoringCase(columns_[i], name)) return static_cast<int>(i);
    }
    return -1;
}

int SqliteResultSet::typeAt(int index) const {
    if (!onRow_ || index < 0) return SQLITE_NULL;
    return sqlite3_column_type(statement_.get(), index);
}

bool SqliteResultSet::isNullForColumn(std::string_view name) const {
    return typeAt(columnIndexForName(name)) == SQLITE_NULL;
}

std::optional<std::string> SqliteResultSet::stringForColumn(std::string_view name) const {
    int index = columnIndexForName(name);
    // An unknown name gives -1, which typeAt turns into NULL, so this returns none before SQLite
    // is ever asked about a bad index.
    if (typeAt(index) == SQLITE_NULL) return std::nullopt;
    // The text is fetched before its byte count, so the count measures the UTF-8 form SQLite has
    // just produced.
    const unsigned char* text = sqlite3_column_text(statement_.get(), index);
    int size = sqlite3_column_bytes(statement_.get(), index);
    if (!text) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

int SqliteResultSet::intForColumn(std::string_view name) const {
    int index = columnIndexForName(name);
    // NULL and an unknown column both read 0, the same as a stored 0; isNullForColumn tells them
    // apart.
    if (typeAt(index) == SQLITE_NULL) return 0;
    return sqlite3_column_int(statement_.get(), index);
}

long long SqliteResultSet::longLongIntForColumn(std::string_view name) const {
    int index = columnIndexForName(name);
    if (typeAt(index) == SQLITE_NULL) return 0;
    return sqlite3_column_int64(statement_.get(), index);
}

double SqliteResultSet::doubleForColumn(std::string_view name) const {
    int index = columnIndexForName(name);
    if (typeAt(index) == SQLITE_NULL) return 0;
    return sqlite3_column_double(statement_.get(), index);
}

std::optional<ns::Date> SqliteResultSet::dateForColumn(std::string_view name) const {
    int index = columnIndexForName(name);
    if (typeAt(index) == SQLITE_NULL) return std::nullopt;
    // SQLite converts an integer or text cell to a double here, so an integer column of seconds
    // reads as a date too.
    return ns::Date(sqlite3_column_double(statement_.get(), index));
}

std::optional<ns::Data> SqliteResultSet::dataForColumn(std::string_view name) const {
    int index = columnIndexForName(name);
    if (typeAt(index) == SQLITE_NULL) return std::nullopt;
    const void* bytes = sqlite3_column_blob(statement_.get(), index);
    int size = sqlite3_column_bytes(statement_.get(), index);
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    // SQLite gives a null pointer for a zero-length blob, which becomes empty data rather than
    // none, so an empty blob stays distinct from NULL.
    return bytes ? ns::Data(first, first + size) : ns::Data{};
}

std::span<const std::uint8_t> SqliteResultSet::blobForColumnIndex(int index) const {
    // typeAt already rejects a negative index; the upper bound is checked here because typeAt does
    // not check it.
    if (index >= columnCount() || typeAt(index) != SQLITE_BLOB) return {};
    const void* bytes = sqlite3_column_blob(statement_.get(), index);
    const int size = sqlite3_column_bytes(statement_.get(), index);
    // A zero-length blob gives the same empty span as a non-blob cell.
    if (!bytes || size <= 0) return {};
    return {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(size)};
}

ns::Value SqliteResultSet::objectForColumn(std::string_view name) const {
    int index = columnIndexForName(name);
    if (index < 0) return ns::Value();
    return objectForColumnIndex(index);
}

ns::Value SqliteResultSet::objectForColumnIndex(int index) const {
    // Out-of-range indexes give a missing value. A NULL cell, or having no current row, falls to
    // the default branch and gives null.
    if (index < 0 || index >= columnCount()) return ns::Value();
    sqlite3_stmt* statement = statement_.get();
    switch (typeAt(index)) {
        case SQLITE_INTEGER:
            // SQLite integers are 64-bit, so reading them through int64 keeps their full range.
            return ns::Value(static_cast<long long>(sqlite3_column_int64(statement, index)));
        case SQLITE_FLOAT:
            return ns::Value(sqlite3_column_double(statement, index));
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_column_text(statement, index);
            int size = sqlite3_column_bytes(statement, index);
            return ns::Value(
                std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, index));
            int size = sqlite3_column_bytes(statement, index);
            // An empty blob becomes empty data inside the value, as in dataForColumn.
            return ns::Value(bytes ? ns::Data(bytes, bytes + size) : ns::Data{});
        }
        default:
            return ns::Value::null();
    }
}
