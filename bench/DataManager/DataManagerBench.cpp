// Page 1 of a channel as it arrives, without the network: the 20-item reply's bytes through the app's road
// beside the same work done with the libraries directly.
//   PageOnePipeline  JSON reader -> AbstractsParser -> items archived and stored in DQ_Articles (page-1
//   delete
//                    and inserts in one transaction on the database queue) -> kGetAbstractsList_Notification
//   PageOneRaw       nlohmann parse of the same bytes, then the same delete and prepared inserts of the same
//                    rows (their archives made beforehand) in one transaction, straight on SQLite
// Goal: the pipeline under twice the raw figure.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Core/CoreDunMar.h"
#include "Core/CoreRegistration.h"
#include "Foundation/Bundle.h"
#include "Foundation/Date.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Model/AbstractsParser.h"
#include "Model/AccountIdentity.h"
#include "Model/CacheManager.h"
#include "Model/Channel.h"
#include "Model/ModelRegistration.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Utility/DataBase/HXDataBase.h"

namespace {

std::string replyBytes() {
    std::ifstream in(DQ_REPLY_FILE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A sandbox home with the shipped database, as at a process start.
struct Home {
    Home() {
        char pattern[] = "/tmp/dq-bench-XXXXXX";
        folder = mkdtemp(pattern);
        ns::setHomeDirectory(folder);
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        ns::FileManager::defaultManager().createDirectoryAtPath(CacheManager::userPath(), true);
        // The launch's registrations, once for the process: the core's and the model's makers, nobody logged
        // in.
        static const bool registered = [] {
            registerCore();
            registerModel();
            AccountIdentity::uidProvider().install([] { return std::string(); });
            return true;
        }();
        (void)registered;
    }
    ~Home() {
        CoreDunMar::cleanUp();
        HXDataBase::cleanUp();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
};

void PageOnePipeline(benchmark::State& state) {
    Home home;
    const std::string bytes = replyBytes();
    auto manager = newsManagerOf(*CoreDunMar::sharedCore());
    auto channel = std::make_shared<Channel>();
    channel->initWithName("每日推荐", "10");
    const ns::Dictionary futherInfo{{futherKey_Channel, ns::Value(channel)},
                                    {kFutherKeyPage, "1"},
                                    {futherKey_PageSize, "20"},
                                    {kFutherKeyContentLength, static_cast<unsigned long>(bytes.size())}};
    std::size_t announced = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kGetAbstractsList_Notification, nullptr, nullptr,
        [&](const ns::Notification& note) { announced += note.userInfo[futherKey_AbstractsList].count(); });
    for (auto _ : state) {
        const auto reply = ns::JSONSerialization::JSONObjectWithData(bytes);
        manager->receiveAbstractListFromNet(*reply, futherInfo);
        // The store runs on the news queue; the page is done once it has.
        manager->news_queue()->sync([] {});
    }
    ns::NotificationCenter::defaultCenter().removeObserver(token);
    if (announced != 20 * static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("a page was not announced whole");
    }
}
BENCHMARK(PageOnePipeline)->Unit(benchmark::kMicrosecond);

void PageOneRaw(benchmark::State& state) {
    Home home;
    const std::string bytes = replyBytes();
    // The rows the app would write: the same items' archives.
    AbstractsParser parser;
    const auto items = parser.parseAbstractListWithDict(*ns::JSONSerialization::JSONObjectWithData(bytes));
    std::vector<ns::Data> blobs;
    for (const auto& item : items) blobs.push_back(*CacheManager::saveObjectAsData(ns::Value(item)));

    HXDataBase::sharedDataBase();  // lays the shipped database into the home
    sqlite3* db = nullptr;
    const std::string path = CacheManager::userPath() + "/DQDataBase.sqlite";
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO DQ_Articles (cId, Id, AbstractDetail, Zorder, ZTimeStamp) VALUES (?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM DQ_Articles WHERE cId = ?", -1, &remove, nullptr);
    for (auto _ : state) {
        const nlohmann::json reply = nlohmann::json::parse(bytes);
        const auto& list = reply["LIST"];
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_text(remove, 1, "news_10", -1, SQLITE_STATIC);
        sqlite3_step(remove);
        sqlite3_reset(remove);
        const double now = ns::Date::now().timeIntervalSince1970();
        for (std::size_t i = 0; i < list.size() && i < blobs.size(); ++i) {
            const std::string id = list[i]["ID"].is_string() ? list[i]["ID"].get<std::string>()
                                                             : std::to_string(list[i]["ID"].get<long long>());
            sqlite3_bind_text(insert, 1, "news_10", -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 3, blobs[i].data(), static_cast<int>(blobs[i].size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 4, 1);
            sqlite3_bind_double(insert, 5, now);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(remove);
    sqlite3_close(db);
}
BENCHMARK(PageOneRaw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
