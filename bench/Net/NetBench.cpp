// The request envelope and a GET round trip, each beside the raw library calls they wrap.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <nettle/des.h>

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "Crypto/Base64.h"
#include "Crypto/DES.h"
#include "Dispatch/Queue.h"
#include "Foundation/JSONSerialization.h"
#include "Net/HTTPClient.h"
#include "Net/JSONRequestOperation.h"
#include "Net/QueryString.h"
#include "tools/demo-server/DemoServer.h"

namespace {

constexpr const char* cipherKey = "12345678";

ns::Dictionary fiveFields() {
    return ns::Dictionary{
        {"TYPE", "1"}, {"PAGE_SIZE", "20"}, {"USER_ID", "0"}, {"CURSOR", "10027"}, {"FROM", "1.0"}};
}

// What every API request does before it is sent: JSON text, DES, Base64, query escaping.
void BM_EnvelopeStep(benchmark::State& state) {
    const ns::Value fields(fiveFields());
    for (auto _ : state) {
        const auto json = ns::JSONSerialization::stringWithJSONObject(fields);
        const std::string key = crypto::base64Encode(crypto::desECBEncrypt(*json, cipherKey));
        benchmark::DoNotOptimize(net::percentEscapedQueryValue(key));
    }
}
BENCHMARK(BM_EnvelopeStep);

void BM_RawNlohmannDump(benchmark::State& state) {
    nlohmann::ordered_json fields = {
        {"TYPE", "1"}, {"PAGE_SIZE", "20"}, {"USER_ID", "0"}, {"CURSOR", "10027"}, {"FROM", "1.0"}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(fields.dump());
    }
}
BENCHMARK(BM_RawNlohmannDump);

void BM_DESEncrypt(benchmark::State& state) {
    const std::string json = *ns::JSONSerialization::stringWithJSONObject(ns::Value(fiveFields()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(crypto::desECBEncrypt(json, cipherKey));
    }
}
BENCHMARK(BM_DESEncrypt);

// The same bytes, padded by hand, straight through nettle.
void BM_RawNettleDES(benchmark::State& state) {
    std::string json = *ns::JSONSerialization::stringWithJSONObject(ns::Value(fiveFields()));
    const std::size_t padding = 8 - json.size() % 8;
    json.append(padding, static_cast<char>(padding));
    std::vector<std::uint8_t> out(json.size());
    for (auto _ : state) {
        des_ctx ctx;
        des_set_key(&ctx, reinterpret_cast<const std::uint8_t*>(cipherKey));
        des_encrypt(&ctx, json.size(), out.data(), reinterpret_cast<const std::uint8_t*>(json.data()));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RawNettleDES);

struct Server {
    Server() {
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.cipherKey = cipherKey;
        server = std::make_unique<demo::DemoServer>(options);
        server->start();
        demo::ScriptedReply reply;
        reply.body = R"({"RESULT":0,"LIST":[]})";
        server->setReply("bench.json", reply);
    }
    std::unique_ptr<demo::DemoServer> server;
};

Server& server() {
    static Server instance;
    return instance;
}

// A JSON GET through the client: build, queue, transfer on the network thread, parse, deliver.
void BM_HTTPClientGet(benchmark::State& state) {
    auto client = std::make_shared<net::HTTPClient>(server().server->baseURL());
    client->registerHTTPOperationClass<net::JSONRequestOperation>();
    auto results = dispatch::Queue::serial("bench.results");
    std::mutex mutex;
    std::condition_variable done;
    for (auto _ : state) {
        bool finished = false;
        // Woken after the lock is released, so the waiting thread does not wake only to wait for the mutex.
        auto finish = [&] {
            {
                std::lock_guard lock(mutex);
                finished = true;
            }
            done.notify_one();
        };
        auto operation = client->HTTPRequestOperationWithRequest(
            client->requestWithMethod("GET", "bench.json"),
            [&](const net::HTTPRequestOperation::Ptr&, const ns::Value&) { finish(); },
            [&](const net::HTTPRequestOperation::Ptr&, const ns::Error&) { finish(); });
        operation->setSuccessCallbackQueue(results);
        operation->setFailureCallbackQueue(results);
        client->enqueueHTTPRequestOperation(operation);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
    }
}
BENCHMARK(BM_HTTPClientGet)->UseRealTime();

std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// The same GET with a bare libcurl easy handle, reused so its connection is kept alive too.
void BM_RawCurlEasyGet(benchmark::State& state) {
    const std::string url = server().server->urlFor("bench.json");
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

// The client's layout with nothing of ours in it: libcurl multi on a thread of its own, told of each request
// through curl_multi_wakeup, answering through a condition variable. What this costs over the easy call is
// what two hand-overs between sleeping threads cost on this machine: the floor under BM_HTTPClientGet, which
// makes four (network thread, processing queue, result queue, the waiting thread).
void BM_RawCurlMultiOnThreadGet(benchmark::State& state) {
    const std::string url = server().server->urlFor("bench.json");
    CURLM* multi = curl_multi_init();
    std::mutex mutex;
    std::condition_variable done;
    bool wanted = false, finished = false, stopping = false;
    std::thread network([&] {
        for (;;) {
            bool start = false;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                start = std::exchange(wanted, false);
            }
            if (start) {
                CURL* easy = curl_easy_init();
                curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
                curl_easy_setopt(easy, CURLOPT_PROXY, "");
                curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
                curl_multi_add_handle(multi, easy);
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                curl_multi_remove_handle(multi, message->easy_handle);
                curl_easy_cleanup(message->easy_handle);
                {
                    std::lock_guard lock(mutex);
                    finished = true;
                }
                done.notify_one();
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    });
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            wanted = true;
            finished = false;
        }
        curl_multi_wakeup(multi);
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    curl_multi_wakeup(multi);
    network.join();
    curl_multi_cleanup(multi);
}
BENCHMARK(BM_RawCurlMultiOnThreadGet)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
