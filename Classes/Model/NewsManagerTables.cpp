/*
 * Helpers for the shared database connection: count queries, updates, inserts of an item's
 * archived row, and reads of rows back into DataBaseAbstract or FavoriteAbstract objects.
 * insertStatement builds the statement text and bound values once for both insertItem variants:
 * one runs on the shared connection, the other on a connection the caller supplies. rowsOf is the
 * single row reader behind both typed reads. Each helper gives false or none when the connection
 * is missing or the statement fails, so callers can tell a failed read from an empty one.
 */
#include "Model/NewsManagerTables.h"

#include "Foundation/Date.h"
#include "Model/CacheManager.h"
#include "Utility/DataBase/HXDataBase.h"
#include "Utility/DataBase/SqliteDatabaseOnThread.h"
#include "Utility/DataBase/SqliteResultSet.h"

namespace NewsManagerTables {

std::shared_ptr<SqliteDatabaseOnThread> connection() {
    return HXDataBase::sharedDataBase()->database();
}

// False covers four cases alike: no connection, a failed statement, no row, and a count of 0. For
// example, a count query whose first row holds 3 gives true.
bool countAboveZero(const std::string& sql, const ns::Array& values) {
    auto db = connection();
    if (!db) {
        return false;
    }
    auto rows = db->executeQuery(sql, values);
    if (!rows) {
        return false;
    }
    // Only the first column of the first row is read, and the result set is closed before the
    // answer is returned.
    const bool above = rows->next() && rows->objectForColumnIndex(0).integerValue() > 0;
    rows->close();
    return above;
}

// Returns false without running anything when there is no connection.
bool update(const std::string& sql, const ns::Array& values) {
    auto db = connection();
    return db && db->executeUpdate(sql, values);
}

namespace {

struct Statement {
    std::string sql;
    ns::Array values;
};

// The insert of an item's row; none when the item does not archive: a row without its archive could never
// be shown again.
std::optional<Statement> insertStatement(const std::string& table, const AbstractPtr& item,
                                         const std::optional<std::string>& fileName) {
    if (!item) {
        return std::nullopt;
    }
    // The archive is made before any statement text is built. An item that does not archive gets
    // no statement, so no row can exist without its archive.
    const auto archive = CacheManager::saveObjectAsData(ns::Value(item));
    if (!archive) {
        return std::nullopt;
    }
    const ns::Value archived(*archive);
    // There are two statement texts. The fileName column is named and bound only when a file name
    // is given; otherwise the row stores just the id, the archive and the time.
    if (fileName) {
        return Statement{
            "insert into " + table + " (articleId,AbstractPlist,ZTimeStamp,fileName) values(?,?,?,?)",
            {bound(item->abstractId()), archived, ns::Date::now(), *fileName}};
    }
    return Statement{"insert into " + table + " (articleId,AbstractPlist,ZTimeStamp) values(?,?,?)",
                     {bound(item->abstractId()), archived, ns::Date::now()}};
}

}  // namespace

bool insertItem(const std::string& table, const AbstractPtr& item,
                const std::optional<std::string>& fileName) {
    const auto insert = insertStatement(table, item, fileName);
    return insert && update(insert->sql, insert->values);
}

bool insertItem(SqliteConnection& connection, const std::string& table, const AbstractPtr& item,
                const std::optional<std::string>& fileName) {
    const auto insert = insertStatement(table, item, fileName);
    return insert && connection.executeUpdate(insert->sql, insert->values);
}

namespace {

// Every row object is filled the same way: the item is unarchived from AbstractPlist and the time
// is taken from ZTimeStamp. The caller's hook then runs on the row.
template <class Row>
std::optional<std::vector<std::shared_ptr<Row>>> rowsOf(
    const std::string& sql, const ns::Array& values,
    const std::function<void(const SqliteResultSet&, Row&)>& each) {
    auto db = connection();
    if (!db) {
        return std::nullopt;
    }
    auto rows = db->executeQuery(sql, values);
    if (!rows) {
        return std::nullopt;
    }
    std::vector<std::shared_ptr<Row>> made;
    while (rows->next()) {
        auto row = std::make_shared<Row>();
        row->setAbstract(CacheManager::loadAbstractData(rows->objectForColumn("AbstractPlist")));
        row->setCollectionTime(rows->dateForColumn("ZTimeStamp"));
        // The hook runs after the standard columns are set, so it can add to the row or overwrite
        // what was set.
        if (each) {
            each(*rows, *row);
        }
        made.push_back(std::move(row));
    }
    rows->close();
    // A query that succeeds but matches nothing gives an empty vector, not none.
    return made;
}

}  // namespace

std::optional<std::vector<std::shared_ptr<DataBaseAbstract>>> dataBaseRows(const std::string& sql,
                                                                           const ns::Array& values,
                                                                           const RowHook& each) {
    return rowsOf<DataBaseAbstract>(sql, values, each);
}

std::optional<std::vector<std::shared_ptr<FavoriteAbstract>>> favoriteRows(const std::string& sql,
                                                                           const ns::Array& values) {
    return rowsOf<FavoriteAbstract>(sql, values, {});
}

// Null rows and rows whose archive did not decode are skipped, so the result may be shorter than
// the input.
std::vector<AbstractPtr> itemsOf(const std::vector<std::shared_ptr<DataBaseAbstract>>& rows) {
    std::vector<AbstractPtr> items;
    for (const auto& row : rows) {
        if (row && row->abstract()) {
            items.push_back(row->abstract());
        }
    }
    return items;
}

}  // namespace NewsManagerTables
