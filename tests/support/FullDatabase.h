#pragma once
// The app's store as a full disk leaves it: rows can be read and deleted, but no new row goes in. A trigger
// on the test's own database refuses every insert into the table, inside transactions too, so the write that
// fails is exactly the insert the code under test makes. For test programs that link the database.

#include <string>

#include "Utility/DataBase/HXDataBase.h"
#include "Utility/DataBase/SqliteDatabaseOnThread.h"

namespace testing_support {

// From now on every insert into `table` fails; YES when the trigger is in place.
inline bool failInsertsInto(const std::string& table) {
    auto db = HXDataBase::sharedDataBase()->database();
    return db && db->executeUpdate("create trigger full_disk_" + table + " before insert on " + table +
                                   " begin select raise(abort, 'database or disk is full'); end");
}

// Room again: inserts into `table` go in as before; YES when the trigger was there and is gone.
inline bool allowInsertsInto(const std::string& table) {
    auto db = HXDataBase::sharedDataBase()->database();
    return db && db->executeUpdate("drop trigger full_disk_" + table);
}

}  // namespace testing_support
