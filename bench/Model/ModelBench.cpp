// One page of 20 items through the app's store beside the same work done with SQLite directly:
//   StorePage      archive every item and write the page (page-1 delete and inserts) in one transaction
//   StorePageRaw   the same delete and inserts of the already-archived blobs, one prepared statement, one
//                  transaction
//   ReadPage       the data manager's stored-page read: on the database queue, select the page (its statement
//                  kept prepared), unarchive every row into an item where SQLite holds it and keep the first
//                  item of each id
//   ReadPageRaw    select the same rows and copy their blobs out
//   ReadPageRawOnQueue  ReadPageRaw run as a task on the database queue: the floor the hop sets. An idle
//   queue
//                  is taken over by the caller, so the hop is a lock and a hand-off, not a thread switch.
//   ReadPageRawDecoded  ReadPageRaw with each blob unarchived in place instead of copied: the floor under
//                  ReadPage, whose rows must become items. Three quarters of ReadPage's instructions are this
//                  unarchiving, which ReadPageRaw does not do; what ReadPage adds on top (the hop, the kept
//                  statement's lease, the id set) is less than the statement ReadPageRaw prepares each time.
// Goal: each app figure under twice its raw counterpart; ReadPage is measured against both floors.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Foundation/Date.h"
#include "Foundation/FileManager.h"
#include "Model/CacheManager.h"
#include "Model/Channel.h"
#include "Model/ModelRegistration.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/NewsManager.h"
#include "Utility/DataBase/SqliteDatabaseOnThread.h"

namespace {

constexpr int kPageSize = 20;
const char* const kInsert =
    "insert into DQ_Articles (cId, Id, AbstractDetail, Zorder, ZTimeStamp) values (?, ?, ?, ?, ?)";
const char* const kDelete = "delete from DQ_Articles where cId = ?";
const char* const kSelect =
    "select AbstractDetail,Id,Zorder from DQ_Articles where cId = ? and Zorder = ? order by Id desc";
const char* const kStoreId = "news_4";

std::vector<std::shared_ptr<Abstract>> makePage() {
    std::vector<std::shared_ptr<Abstract>> items;
    for (int i = 0; i < kPageSize; ++i) {
        std::shared_ptr<Abstract> item;
        if (i % 4 == 0) {
            auto music = std::make_shared<MusicAbstract>();
            music->setAuthor("歌手");
            music->setPlayURL("http://127.0.0.1:8765/mavelotte/audio/" + std::to_string(i) + ".mp3");
            music->setMusicLRCUrl("http://127.0.0.1:8765/mavelotte/audio/" + std::to_string(i) + ".lrc");
            item = music;
        } else {
            item = std::make_shared<NewsAbstract>();
        }
        item->setAbstractId(std::to_string(10000 + i));
        item->setPublicDate("2014-01-02");
        item->setTitle("ᠮᠣᠩᠭᠣᠯ ᠬᠡᠯᠡ 标题 " + std::to_string(i));
        item->setContent(std::string(40, 'x') + "这是一段用来测试的中文内容，长度和真实的摘要差不多。");
        item->setImageUrl("http://127.0.0.1:8765/mavelotte/images/" + std::to_string(i) + ".jpg");
        item->setSource("来源");
        item->setLink("http://127.0.0.1:8765/mavelotte/page/" + std::to_string(i) + ".html");
        item->setTag("2");
        item->setLikeNum(i);
        items.push_back(item);
    }
    return items;
}

struct Store {
    Store() {
        // The archived item classes are registered by the model, as the app does at launch.
        static const bool registered = [] {
            registerModel();
            return true;
        }();
        (void)registered;
        char pattern[] = "/tmp/dq-bench-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/DQDataBase.sqlite";
        db = std::make_shared<SqliteDatabaseOnThread>(path);
        db->open();
        auto schema = ns::stringWithContentsOfFile(DQ_SCHEMA_FILE);
        db->inDatabase(
            [&](SqliteConnection& connection) { connection.executeStatements(schema.value_or("")); });
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
        items = makePage();
        channel->setCId("4");
        for (const auto& item : items) blobs.push_back(*CacheManager::saveObjectAsData(ns::Value(item)));
    }
    ~Store() {
        db->close();
        sqlite3_close(raw);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // The page as the page store writes it: page-1 delete and inserts in one transaction.
    bool storePage() {
        return db->inTransaction([&](SqliteConnection& connection) {
            connection.executeUpdate(kDelete, {kStoreId});
            for (const auto& item : items) {
                auto blob = CacheManager::saveObjectAsData(ns::Value(item));
                connection.executeUpdate(kInsert, {kStoreId, *item->abstractId(), *blob, 1, ns::Date::now()});
            }
            return true;
        });
    }

    void storePageRaw() {
        sqlite3_exec(raw, "BEGIN DEFERRED", nullptr, nullptr, nullptr);
        sqlite3_stmt* remove = nullptr;
        sqlite3_prepare_v2(raw, kDelete, -1, &remove, nullptr);
        sqlite3_bind_text(remove, 1, kStoreId, -1, SQLITE_STATIC);
        sqlite3_step(remove);
        sqlite3_finalize(remove);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw, kInsert, -1, &insert, nullptr);
        for (int i = 0; i < kPageSize; ++i) {
            const std::string& id = *items[static_cast<std::size_t>(i)]->abstractId();
            const ns::Data& blob = blobs[static_cast<std::size_t>(i)];
            sqlite3_bind_text(insert, 1, kStoreId, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, id.c_str(), static_cast<int>(id.size()), SQLITE_STATIC);
            sqlite3_bind_blob(insert, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 4, 1);
            sqlite3_bind_double(insert, 5, ns::Date::now().timeIntervalSince1970());
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }

    // The data manager's own stored-page read: select, unarchive, keep the first of each id. The two reads
    // stay out of line so an instruction profile (callgrind --toggle-collect) can take each one alone.
    [[gnu::noinline]] std::vector<std::shared_ptr<Abstract>> readPage() {
        return NewsManager::getAbstractsWithChannel(channel, 1, kPageSize, db);
    }

    [[gnu::noinline]] std::vector<ns::Data> readPageRaw() {
        std::vector<ns::Data> page;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(raw, kSelect, -1, &select, nullptr);
        sqlite3_bind_text(select, 1, kStoreId, -1, SQLITE_STATIC);
        sqlite3_bind_int(select, 2, 1);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 0));
            page.emplace_back(bytes, bytes + sqlite3_column_bytes(select, 0));
        }
        sqlite3_finalize(select);
        return page;
    }

    // ReadPageRaw's select and the archives read into items where SQLite holds them: the page read's own
    // work with nothing around it.
    [[gnu::noinline]] std::vector<std::shared_ptr<Abstract>> readPageRawDecoded() {
        std::vector<std::shared_ptr<Abstract>> page;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(raw, kSelect, -1, &select, nullptr);
        sqlite3_bind_text(select, 1, kStoreId, -1, SQLITE_STATIC);
        sqlite3_bind_int(select, 2, 1);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 0));
            auto item = CacheManager::loadAbstractData(std::span<const std::uint8_t>(
                bytes, static_cast<std::size_t>(sqlite3_column_bytes(select, 0))));
            if (item) page.push_back(std::move(item));
        }
        sqlite3_finalize(select);
        return page;
    }

    // ReadPageRaw as a task on the database queue, the way every read of the app reaches SQLite.
    [[gnu::noinline]] std::vector<ns::Data> readPageRawOnQueue() {
        return db->inDatabase([&](SqliteConnection&) { return readPageRaw(); });
    }

    std::string folder;
    std::string path;
    std::shared_ptr<SqliteDatabaseOnThread> db;
    sqlite3* raw = nullptr;
    std::vector<std::shared_ptr<Abstract>> items;
    std::vector<ns::Data> blobs;
    std::shared_ptr<Channel> channel = std::make_shared<Channel>();
};

void StorePage(benchmark::State& state) {
    Store store;
    for (auto _ : state) benchmark::DoNotOptimize(store.storePage());
}
BENCHMARK(StorePage);

void StorePageRaw(benchmark::State& state) {
    Store store;
    for (auto _ : state) store.storePageRaw();
}
BENCHMARK(StorePageRaw);

// Reads the stored page again and again through `read`, checking each read came back whole.
template <class Read>
void readWholePages(benchmark::State& state, Read read) {
    Store store;
    store.storePage();
    for (auto _ : state) {
        auto page = (store.*read)();
        if (page.size() != kPageSize) state.SkipWithError("the page did not read back whole");
        benchmark::DoNotOptimize(page);
    }
}

void ReadPage(benchmark::State& state) {
    readWholePages(state, &Store::readPage);
}
BENCHMARK(ReadPage);

void ReadPageRaw(benchmark::State& state) {
    Store store;
    store.storePage();
    for (auto _ : state) benchmark::DoNotOptimize(store.readPageRaw());
}
BENCHMARK(ReadPageRaw);

void ReadPageRawDecoded(benchmark::State& state) {
    readWholePages(state, &Store::readPageRawDecoded);
}
BENCHMARK(ReadPageRawDecoded);

void ReadPageRawOnQueue(benchmark::State& state) {
    Store store;
    store.storePage();
    for (auto _ : state) benchmark::DoNotOptimize(store.readPageRawOnQueue());
}
BENCHMARK(ReadPageRawOnQueue);

}  // namespace

BENCHMARK_MAIN();
