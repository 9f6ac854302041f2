// The request envelope (fields -> JSON -> DES-ECB -> Base64 -> query text) beside the raw library steps it
// wraps: nettle's DES-ECB over the same bytes and a bare nlohmann dump of the same five fields. Goal: the
// whole envelope under twice the two raw steps together. And a GET through the app's API client against the
// local demo server, beside a bare libcurl GET of the same URL.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nettle/des.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Core/NSDictionaryQVJSONSerialization.h"
#include "Core/RequestEnvelope.h"
#include "Foundation/Bundle.h"
#include "Foundation/JSONSerialization.h"
#include "Net/QueryString.h"
#include "tools/demo-server/DemoServer.h"

namespace {

const char* const kKey = "12345678";

ns::Dictionary typicalFields() {
    return ns::Dictionary{
        {"TYPE", "4"}, {"PAGE_SIZE", "20"}, {"USER_ID", "1024"}, {"CURSOR", "37251"}, {"FROM", "1.0"}};
}

const std::string& typicalJSON() {
    static const std::string json = *NSDictionaryQVJSONSerialization::JSONString(typicalFields());
    return json;
}

void useSettings() {
    static const bool once = [] {
        ns::Bundle::setSettingsOverride(
            ns::JSONSerialization::JSONObjectWithData(R"({"api": {"requestCipherKey": "12345678"}})"));
        return true;
    }();
    (void)once;
}

// What a sender does: build the map, write, encipher, encode, and what the client does: escape it into the
// query.
void BM_EnvelopeQuery(benchmark::State& state) {
    useSettings();
    for (auto _ : state) {
        const ns::Dictionary parameters = RequestEnvelope::parametersWithFields(typicalFields());
        std::string query = net::queryStringFromParameters(ns::Value(parameters));
        benchmark::DoNotOptimize(query);
    }
}
BENCHMARK(BM_EnvelopeQuery);

// Raw: nettle DES-ECB with PKCS#7 over the envelope's JSON bytes.
void BM_RawNettleDES(benchmark::State& state) {
    const std::string& json = typicalJSON();
    std::vector<std::uint8_t> block(json.begin(), json.end());
    const std::size_t pad = 8 - block.size() % 8;
    block.insert(block.end(), pad, static_cast<std::uint8_t>(pad));
    std::vector<std::uint8_t> out(block.size());
    for (auto _ : state) {
        des_ctx ctx;
        des_set_key(&ctx, reinterpret_cast<const std::uint8_t*>(kKey));
        des_encrypt(&ctx, block.size(), out.data(), block.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RawNettleDES);

// Raw: nlohmann building and dumping the same five fields.
void BM_RawNlohmannDump(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::ordered_json j;
        j["TYPE"] = "4";
        j["PAGE_SIZE"] = "20";
        j["USER_ID"] = "1024";
        j["CURSOR"] = "37251";
        j["FROM"] = "1.0";
        std::string text = j.dump();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_RawNlohmannDump);

// The parts of ours, to see where time goes.
void BM_OurJSONString(benchmark::State& state) {
    for (auto _ : state) {
        auto text = NSDictionaryQVJSONSerialization::JSONString(typicalFields());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_OurJSONString);

demo::DemoServer& server() {
    static const auto instance = [] {
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.cipherKey = kKey;
        auto started = std::make_unique<demo::DemoServer>(options);
        started->start();
        demo::ScriptedReply reply;
        reply.body = R"({"RESULT":0,"LIST":[]})";
        started->setReply("bench.json", reply);
        return started;
    }();
    return *instance;
}

// A GET the way the app sends one: the API client builds the request (default query parameters, escaping),
// queues it, the network thread transfers it, the reply is parsed on the client's processing queue and handed
// to the wrapper's success block, here on a global queue; this thread sleeps until then.
void BM_NewsClientGet(benchmark::State& state) {
    useSettings();
    auto client = std::make_shared<HXNewsNetworkClientWithBaseURL>(server().baseURL());
    std::mutex mutex;
    std::condition_variable done;
    for (auto _ : state) {
        bool finished = false;
        auto finish = [&] {
            {
                std::lock_guard lock(mutex);
                finished = true;
            }
            done.notify_one();
        };
        client->getPath(
            "bench.json", ns::Value(), [&](const auto&, const ns::Value&) { finish(); },
            [&](const auto&, const ns::Error&) { finish(); }, true);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
    }
}
BENCHMARK(BM_NewsClientGet)->UseRealTime();

std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// Raw: the same GET with a bare libcurl easy handle, reused so that its connection is kept alive like the
// client's.
void BM_RawCurlEasyGet(benchmark::State& state) {
    const std::string url = server().urlFor("bench.json");
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    for (auto _ : state) {
        benchmark::DoNotOptimize(curl_easy_perform(easy));
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_RawCurlEasyGet)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
