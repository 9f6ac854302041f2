#pragma once
// The row work the data manager's local registers share: counts, item rows and inserts of an item with its
// archive. Each call is one statement on the shared connection (run on the database queue), from the thread
// of the caller. Values always travel as bound parameters; only table names are part of statement texts.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Value.h"
#include "Model/Abstract.h"
#include "Model/DataBaseAbstract.h"
#include "Model/FavoriteAbstract.h"
#include "Model/NotificationVocabulary.h"

class SqliteConnection;
class SqliteDatabaseOnThread;
class SqliteResultSet;

namespace NewsManagerTables {

// The app's one connection; none when the store cannot be opened.
std::shared_ptr<SqliteDatabaseOnThread> connection();

// Whether the query's first row has a count above 0 (its first column); NO when the statement failed.
bool countAboveZero(const std::string& sql, const ns::Array& values);
// Runs an update; YES when it succeeded.
bool update(const std::string& sql, const ns::Array& values = {});
// Inserts (articleId, AbstractPlist, ZTimeStamp) and, when given, fileName into the table: the item's id
// (NULL when it has none), its keyed archive and now. NO, and nothing stored, when the item does not archive.
bool insertItem(const std::string& table, const AbstractPtr& item,
                const std::optional<std::string>& fileName = std::nullopt);
// The same insert on a connection already running on the database queue (inside a transaction).
bool insertItem(SqliteConnection& connection, const std::string& table, const AbstractPtr& item,
                const std::optional<std::string>& fileName = std::nullopt);

// The rows of a query as (item, time) pairs: the item unarchived from AbstractPlist (none for NULL or an
// archive that does not read), the time from ZTimeStamp. None when the statement failed. `each` sees every
// row before it is turned, for what a caller adds (a file path).
using RowHook = std::function<void(const SqliteResultSet& row, DataBaseAbstract& made)>;
std::optional<std::vector<std::shared_ptr<DataBaseAbstract>>> dataBaseRows(const std::string& sql,
                                                                           const ns::Array& values,
                                                                           const RowHook& each = {});
std::optional<std::vector<std::shared_ptr<FavoriteAbstract>>> favoriteRows(const std::string& sql,
                                                                           const ns::Array& values);

// The items of rows, in row order, rows without an item left out.
std::vector<AbstractPtr> itemsOf(const std::vector<std::shared_ptr<DataBaseAbstract>>& rows);

// An optional text as a bound value: NULL when absent.
inline ns::Value bound(const std::optional<std::string>& text) {
    return text ? ns::Value(*text) : ns::Value();
}

// Puts a local read's rows into a notification's userInfo: the rows under `key` with receive_result
// data_correct, or only receive_result data_local_error when the statement failed.
template <class Rows>
void setRowsResult(ns::Dictionary& userInfo, const char* key, const std::optional<Rows>& rows) {
    if (!rows) {
        userInfo.set(receive_result, data_local_error);
        return;
    }
    ns::Array list;
    list.reserve(rows->size());
    for (const auto& row : *rows) list.push_back(ns::Value(row));
    userInfo.set(key, ns::Value(std::move(list)));
    userInfo.set(receive_result, data_correct);
}

}  // namespace NewsManagerTables
