#pragma once
// The rows of one query. The connection prepares and binds on its queue; the rows are stepped and read here,
// on the caller's thread (SQLite runs serialized, so this never interleaves with the queue inside SQLite).
// Columns are read by name, case-insensitively; a name the query does not have reads as NULL. Closing (or
// dropping the result set) finalises the statement.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Date.h"
#include "Foundation/Value.h"
#include "Utility/DataBase/SqliteStatement.h"

class SqliteResultSet {
public:
    explicit SqliteResultSet(SqliteStatement statement);
    ~SqliteResultSet() = default;
    SqliteResultSet(const SqliteResultSet&) = delete;
    SqliteResultSet& operator=(const SqliteResultSet&) = delete;

    // YES while a row is there; NO at the end, on an error and after close.
    bool next();
    void close();
    bool isClosed() const { return !statement_; }

    int columnCount() const { return static_cast<int>(columns_.size()); }
    int columnIndexForName(std::string_view name) const;  // -1 when absent

    bool isNullForColumn(std::string_view name) const;
    std::optional<std::string> stringForColumn(std::string_view name) const;  // none for NULL
    int intForColumn(std::string_view name) const;                            // 0 for NULL
    long long longLongIntForColumn(std::string_view name) const;
    double doubleForColumn(std::string_view name) const;
    std::optional<ns::Date> dateForColumn(
        std::string_view name) const;  // the column's double, seconds since 1970
    std::optional<ns::Data> dataForColumn(std::string_view name) const;  // a blob's (or text's) bytes
    // A blob's bytes where SQLite holds them, valid until the next step or close: empty for any other value
    // and for an unknown column.
    std::span<const std::uint8_t> blobForColumnIndex(int index) const;
    // A blob as data, text as text, numbers as numbers, NULL as null (missing for an unknown column).
    ns::Value objectForColumn(std::string_view name) const;
    ns::Value objectForColumnIndex(int index) const;

private:
    int typeAt(int index) const;

    SqliteStatement statement_;
    std::vector<std::string> columns_;  // lower-case names in column order
    bool onRow_ = false;
};
