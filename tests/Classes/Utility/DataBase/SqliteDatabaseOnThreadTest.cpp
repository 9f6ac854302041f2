/*
 * Tests SqliteDatabaseOnThread, which opens one SQLite connection on a file and runs updates,
 * queries and transactions for callers on any thread. It hands rows back as result sets that can
 * be stepped outside the database queue. Each test gets a fresh file in a temporary directory with
 * table t: a text id, an untyped v and an integer n. The tests pin down misuse raised as
 * ns::Exception, how each value kind binds and reads back, errors that change no data,
 * transactions that stay whole under concurrency, statements kept per SQL text and lent to one
 * reader at a time, and result sets that outlive the wrapper.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/FileManager.h"
#include "Utility/DataBase/SqliteDatabaseOnThread.h"
#include "support/TempDir.h"

namespace {

class SqliteDatabaseOnThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_shared<SqliteDatabaseOnThread>(dir.file("test.sqlite"));
        ASSERT_TRUE(db->open());
        ASSERT_TRUE(db->executeUpdate("create table t (id TEXT, v, n INTEGER)"));
    }

    // -1 marks a failed query, so a broken connection never reads as an empty table.
    long long count(std::string_view table = "t") {
        auto rows = db->executeQuery("select count(*) as c from " + std::string(table));
        return rows && rows->next() ? rows->longLongIntForColumn("c") : -1;
    }

    testing_support::TempDir dir;
    std::shared_ptr<SqliteDatabaseOnThread> db;
};

// Misuse throws instead of returning false. The reason must carry the path and the word "twice",
// and the connection opened first still works after the throw.
TEST_F(SqliteDatabaseOnThreadTest, OpenCreatesTheFileAndOpeningTwiceIsMisuse) {
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(dir.file("test.sqlite")));
    EXPECT_TRUE(db->goodConnection());
    try {
        db->open();
        FAIL() << "a second open must raise";
    } catch (const ns::Exception& e) {
        EXPECT_EQ(e.name(), ns::NSInternalInconsistencyException);
        EXPECT_NE(e.reason().find(dir.file("test.sqlite")), std::string::npos);
        EXPECT_NE(e.reason().find("twice"), std::string::npos);
    }
    // The connection is still the one that was open.
    EXPECT_TRUE(db->executeUpdate("insert into t (id) values (?)", {"still open"}));
}

// close() refuses while a result set still holds a statement and keeps the connection. Once the
// rows are closed it closes; after that, a second close does nothing and updates and queries
// return false instead of throwing.
TEST_F(SqliteDatabaseOnThreadTest, ClosingWithAnOpenResultSetIsMisuseAndKeepsTheConnection) {
    ASSERT_TRUE(db->executeUpdate("insert into t (id) values (?)", {"a"}));
    auto rows = db->executeQuery("select * from t");
    ASSERT_TRUE(rows);
    try {
        db->close();
        FAIL() << "closing with a live statement must raise";
    } catch (const ns::Exception& e) {
        EXPECT_EQ(e.name(), ns::NSInternalInconsistencyException);
        EXPECT_EQ(e.reason(),
                  "The SQLite database at '" + dir.file("test.sqlite") +
                      "' can not be closed, as the implementation has leaked prepared statements");
    }
    EXPECT_TRUE(db->goodConnection());
    EXPECT_TRUE(rows->next());

    rows->close();
    db->close();
    EXPECT_FALSE(db->goodConnection());
    db->close();  // closed already: nothing
    EXPECT_FALSE(db->executeUpdate("insert into t (id) values (?)", {"closed"}));
    EXPECT_FALSE(db->executeQuery("select * from t"));
}

// Each case clears the table, binds one value into the untyped column v and reads it back with
// typeof. Because v has no declared type, the storage class is the bound one: a date is stored as
// real seconds since 1970, true as integer 1, an empty Data as a zero-length blob, and both a
// missing and a null Value as NULL.
TEST_F(SqliteDatabaseOnThreadTest, EveryValueKindBindsAsItsStorageClass) {
    struct Case {
        const char* name;
        ns::Value value;
        const char* storage;
        ns::Value readBack;
    };
    const ns::Data blob{0x00, 0xff, 0x10};
    const Case cases[] = {
        {"text with a quote", ns::Value("it's \"quoted\"; drop table t;--"), "text",
         ns::Value("it's \"quoted\"; drop table t;--")},
        {"data", ns::Value(blob), "blob", ns::Value(blob)},
        {"empty data is a blob, not NULL", ns::Value(ns::Data{}), "blob", ns::Value(ns::Data{})},
        {"date as seconds since 1970", ns::Value(ns::Date(1388534400.25)), "real", ns::Value(1388534400.25)},
        {"integer", ns::Value(1LL << 40), "integer", ns::Value(1LL << 40)},
        {"double", ns::Value(2.5), "real", ns::Value(2.5)},
        {"bool", ns::Value(true), "integer", ns::Value(1)},
        {"missing", ns::Value(), "null", ns::Value::null()},
        {"null", ns::Value::null(), "null", ns::Value::null()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db->executeUpdate("delete from t"));
        ASSERT_TRUE(db->executeUpdate("insert into t (id, v) values (?, ?)", {"row", c.value}));
        auto rows = db->executeQuery("select v, typeof(v) as kind from t where id = ?", {"row"});
        ASSERT_TRUE(rows);
        ASSERT_TRUE(rows->next());
        EXPECT_EQ(rows->stringForColumn("kind"), std::string(c.storage));
        EXPECT_EQ(rows->objectForColumn("v"), c.readBack);
        EXPECT_EQ(rows->isNullForColumn("v"), c.readBack.isNull());
        EXPECT_FALSE(rows->next());
    }
}

// Names match regardless of case, and an integer column also reads as the text "42". A column the
// query never selected reads as null through every accessor: nullopt for the optionals, 0 for int
// and a missing Value from objectForColumn.
TEST_F(SqliteDatabaseOnThreadTest, ColumnsReadByNameWithoutCaseAndUnknownOnesReadAsNull) {
    ASSERT_TRUE(db->executeUpdate("insert into t (id, v, n) values (?, ?, ?)", {"7", 1388534400.5, 42}));
    auto rows = db->executeQuery("select id, v, n from t");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->stringForColumn("ID"), "7");
    EXPECT_EQ(rows->intForColumn("N"), 42);
    EXPECT_EQ(rows->dateForColumn("v"), ns::Date(1388534400.5));
    EXPECT_EQ(rows->stringForColumn("n"), "42");

    EXPECT_TRUE(rows->isNullForColumn("AbstractDetail"));
    EXPECT_EQ(rows->stringForColumn("AbstractDetail"), std::nullopt);
    EXPECT_EQ(rows->dataForColumn("AbstractDetail"), std::nullopt);
    EXPECT_EQ(rows->dateForColumn("AbstractDetail"), std::nullopt);
    EXPECT_EQ(rows->intForColumn("AbstractDetail"), 0);
    EXPECT_TRUE(rows->objectForColumn("AbstractDetail").isMissing());
}

// SQL that cannot be prepared (an unknown column or table, or two statements) gives
// SqliteDatabaseErrorStatement. A count of values that differs from the count of ? parameters
// gives SqliteDatabaseErrorBind. The failing SQL is stored under SqliteErrorStatementKey, and the
// one row inserted first stays the only row.
TEST_F(SqliteDatabaseOnThreadTest, FailingStatementsAnswerNoAndChangeNothing) {
    ASSERT_TRUE(db->executeUpdate("insert into t (id) values (?)", {"kept"}));
    struct Case {
        const char* name;
        std::string sql;
        ns::Array values;
        long code;
    };
    const Case cases[] = {
        {"missing column",
         "insert into t (id, nosuch) values (?, ?)",
         {"x", "y"},
         SqliteDatabaseErrorStatement},
        {"missing table", "delete from nosuch", {}, SqliteDatabaseErrorStatement},
        {"two statements", "delete from t; delete from t", {}, SqliteDatabaseErrorStatement},
        {"fewer values than parameters",
         "insert into t (id, v) values (?, ?)",
         {"x"},
         SqliteDatabaseErrorBind},
        {"more values than parameters", "insert into t (id) values (?)", {"x", "y"}, SqliteDatabaseErrorBind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Error error;
        EXPECT_FALSE(db->executeUpdateAndReturnError(&error, c.sql, c.values));
        EXPECT_EQ(error.domain(), SqliteDatabaseErrorDomain);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.userInfo()[SqliteErrorStatementKey], ns::Value(c.sql));
        EXPECT_FALSE(db->executeQuery(c.sql, c.values));
        EXPECT_EQ(count(), 1);
    }
    ns::Error error;
    // Two statements in one call are refused as a whole rather than run one after the other.
    EXPECT_FALSE(db->executeUpdateAndReturnError(&error, "delete from t; delete from t"));
    EXPECT_EQ(error.localizedDescription(), "Multiple SQL statements were provided for a single query.");
}

TEST_F(SqliteDatabaseOnThreadTest, EmptyTableGivesAResultSetWithoutRows) {
    auto rows = db->executeQuery("select * from t");
    ASSERT_TRUE(rows);
    EXPECT_FALSE(rows->next());
    EXPECT_FALSE(rows->next());
    EXPECT_TRUE(db->tableExists("t"));
    EXPECT_FALSE(db->tableExists("nosuch"));
}

// The work returns true to commit and false to roll back; a throw rolls back and still reaches the
// caller, so of the three inserts only "committed" remains.
TEST_F(SqliteDatabaseOnThreadTest, TransactionCommitsOrRollsBackAsTheWorkSays) {
    EXPECT_TRUE(db->inTransaction([](SqliteConnection& connection) {
        connection.executeUpdate("insert into t (id) values (?)", {"committed"});
        // Statements of the work see the work's own rows.
        auto rows = connection.executeQuery("select count(*) as c from t");
        return rows && rows->next() && rows->intForColumn("c") == 1;
    }));
    EXPECT_FALSE(db->inTransaction([](SqliteConnection& connection) {
        connection.executeUpdate("insert into t (id) values (?)", {"rolled back"});
        return false;
    }));
    EXPECT_THROW(db->inTransaction([](SqliteConnection& connection) -> bool {
        connection.executeUpdate("insert into t (id) values (?)", {"thrown away"});
        throw ns::Exception(ns::NSInvalidArgumentException, "bad item");
    }),
                 ns::Exception);

    auto rows = db->executeQuery("select id from t");
    ASSERT_TRUE(rows);
    std::vector<std::string> ids;
    while (rows->next()) ids.push_back(rows->stringForColumn("id").value_or("?"));
    EXPECT_EQ(ids, std::vector<std::string>{"committed"});
    // No transaction was left open: a plain update still commits at once.
    EXPECT_TRUE(db->beginTransaction());
    EXPECT_TRUE(db->commitTransaction());
}

// Writers on several queues each run transactions that commit or roll back, while another thread steps rows.
// Were BEGIN and COMMIT separate tasks, one writer's statements would land in another's transaction (or its
// BEGIN would fail inside it), and the rolled-back and committed counts would not add up.
TEST_F(SqliteDatabaseOnThreadTest, TransactionsOfConcurrentCallersNeverInterleave) {
    // keep alternates with (i + w) % 2, so exactly half of the 4 × 60 transactions commit: 120
    // committed, 360 rows expected.
    constexpr int kWriters = 4;
    constexpr int kTransactions = 60;
    constexpr int kRowsEach = 3;
    std::atomic<int> committed{0};
    std::atomic<int> failures{0};
    std::atomic<bool> writing{true};

    // Steps rows the whole time the writers run, so an open reader shares the connection with
    // their transactions.
    std::thread reader([&] {
        while (writing.load()) {
            auto rows = db->executeQuery("select id from t");
            while (rows && rows->next()) rows->stringForColumn("id");
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kTransactions; ++i) {
                bool keep = (i + w) % 2 == 0;
                bool done = db->inTransaction([&](SqliteConnection& connection) {
                    for (int r = 0; r < kRowsEach; ++r) {
                        if (!connection.executeUpdate("insert into t (id, n) values (?, ?)",
                                                      {"w" + std::to_string(w), i}))
                            failures++;
                    }
                    return keep;
                });
                if (done) committed++;
                // A mismatch means a transaction that should have committed did not, or one that
                // should have rolled back was kept.
                if (done != keep) failures++;
            }
        });
    }
    for (auto& writer : writers) writer.join();
    writing = false;
    reader.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(count(), committed.load() * kRowsEach);
    EXPECT_EQ(committed.load(), kWriters * kTransactions / 2);
}

// The statements SQLite holds for the connection, idle and in use.
int statementsOf(sqlite3* handle) {
    int count = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s)) ++count;
    return count;
}

// Three runs of the same text, with the rows released after each, add one statement to the handle,
// not three: it is prepared once and handed back for reuse.
TEST_F(SqliteDatabaseOnThreadTest, StatementsAreKeptForTheirTextAndLentToOneReaderAtATime) {
    for (const char* id : {"a", "b", "c"})
        ASSERT_TRUE(db->executeUpdate("insert into t (id) values (?)", {id}));
    const std::string select = "select id from t where id >= ? order by id";
    const int before = statementsOf(db->sqliteHandle());
    for (int run = 0; run < 3; ++run) {
        auto rows = db->executeQuery(select, {"b"});
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->stringForColumn("id"), "b");
    }
    EXPECT_EQ(statementsOf(db->sqliteHandle()), before + 1) << "one statement, prepared once, kept";

    // Two readers of the same text at once each get a statement of their own, with their own values.
    auto first = db->executeQuery(select, {"a"});
    auto second = db->executeQuery(select, {"c"});
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->next() && second->next());
    EXPECT_EQ(first->stringForColumn("id"), "a");
    EXPECT_EQ(second->stringForColumn("id"), "c");
    EXPECT_TRUE(first->next());
    EXPECT_EQ(first->stringForColumn("id"), "b");
    EXPECT_FALSE(second->next());
    first.reset();
    second.reset();

    // A kept statement a reader left mid-way holds no read lock: another connection can take the write lock.
    {
        // The rows are stepped once and then dropped at the end of the block. The other
        // connection's exclusive write succeeding shows the kept statement was reset when it was
        // handed back.
        auto rows = db->executeQuery(select, {"a"});
        ASSERT_TRUE(rows && rows->next());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("test.sqlite").c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; DELETE FROM t WHERE id = 'c'; COMMIT", nullptr, nullptr,
                           nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);
    // The delete by the other connection is seen, leaving a and b.
    EXPECT_EQ(count(), 2);
}

// After the table is dropped, a statement kept for it fails just as a newly prepared one would.
// Once the table exists again with two columns, select * reports both.
TEST_F(SqliteDatabaseOnThreadTest, AKeptStatementOfATableThatWentAwayFailsAsAFreshOneWould) {
    ASSERT_TRUE(db->executeUpdate("create table gone (x)"));
    ASSERT_TRUE(db->executeUpdate("insert into gone (x) values (?)", {1}));
    ASSERT_TRUE(db->executeQuery("select x from gone"));
    ASSERT_TRUE(db->executeUpdate("drop table gone"));
    EXPECT_FALSE(db->executeQuery("select x from gone"));
    EXPECT_FALSE(db->executeUpdate("insert into gone (x) values (?)", {2}));
    // A table made again under the same name is read through a statement of its own columns.
    ASSERT_TRUE(db->inDatabase([](SqliteConnection& connection) {
        // executeStatements runs several statements in one call, where executeUpdate refuses two.
        return connection.executeStatements("create table gone (x, y); insert into gone values (3, 4);");
    }));
    auto rows = db->executeQuery("select * from gone");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->columnCount(), 2);
    EXPECT_EQ(rows->intForColumn("y"), 4);
}

// A kept statement and a live result set both exist when the wrapper is destroyed. The result set
// still steps, and reopening the file shows the row.
TEST_F(SqliteDatabaseOnThreadTest, AResultSetMayOutliveItsConnection) {
    ASSERT_TRUE(db->executeUpdate("insert into t (id) values (?)", {"a"}));
    ASSERT_TRUE(db->executeQuery("select id from t"));  // kept
    auto rows = db->executeQuery("select id from t");
    db.reset();
    // The statement is finalised, not handed back, and SQLite closes the connection behind it.
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->stringForColumn("id"), "a");
    rows.reset();
    db = std::make_shared<SqliteDatabaseOnThread>(dir.file("test.sqlite"));
    ASSERT_TRUE(db->open());
    EXPECT_EQ(count(), 1);
}

// Four threads run the same text with different start values. Each result must run from its start
// to 19 without gaps, so a statement lent to two readers at once, or bound with another reader's
// value, would count as wrong.
TEST_F(SqliteDatabaseOnThreadTest, ReadersOnSeveralThreadsShareTheKeptStatements) {
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(db->executeUpdate("insert into t (id, n) values (?, ?)", {"r", i}));
    constexpr int kReaders = 4;
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            for (int run = 0; run < 100; ++run) {
                // from cycles through 0 to 19, so expected ends at 20 only if every row from there
                // on was read; from 17 reads 17, 18, 19.
                const int from = (r + run) % 20;
                auto rows = db->executeQuery("select n from t where n >= ? order by n", {from});
                int expected = from;
                while (rows && rows->next()) {
                    if (rows->intForColumn("n") != expected++) ++wrong;
                }
                if (!rows || expected != 20) ++wrong;
            }
        });
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

#ifdef DQ_DEBUG_CHECKS
// The connection handed to a task is that task's: kept and used after it, from main or from another queue,
// its statements would run beside the database queue's own, so debug builds stop them.
using SqliteDatabaseOnThreadDeathTest = SqliteDatabaseOnThreadTest;
TEST_F(SqliteDatabaseOnThreadDeathTest, AConnectionKeptPastItsTaskAborts) {
    // The copied connection escapes its task. Any later use, even just preparing, aborts in debug
    // builds with a message naming the database queue, and nothing is written.
    const SqliteConnection kept = db->inDatabase([](SqliteConnection& connection) { return connection; });
    const std::string expected = std::string("must run on \"") + kDatabaseQueueLabel + "\"";
    EXPECT_DEATH(kept.executeUpdate("insert into t (id) values (?)", {"late"}), expected);
    EXPECT_DEATH(kept.executeQuery("select * from t"), expected);
    auto other = dispatch::Queue::serial("com.example.reader");
    EXPECT_DEATH(other->sync([&] { kept.prepareStatement("select * from t"); }), expected);
    EXPECT_EQ(count(), 0);
}
#endif

// sqlite3_db_mutex gives nullptr when the connection has no mutex of its own, which is the case
// outside serialized mode.
TEST_F(SqliteDatabaseOnThreadTest, ConnectionRunsInSerializedMode) {
    // Rows are stepped outside the queue while the queue runs other statements: SQLite must hold the
    // connection's own mutex around each call, which it has only in serialized mode.
    EXPECT_NE(sqlite3_db_mutex(db->sqliteHandle()), nullptr);
}

}  // namespace
