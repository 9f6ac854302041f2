// The request envelope (fields -> JSON -> DES-ECB -> Base64 -> query text) beside the raw library steps it wraps:
// nettle's DES-ECB over the same bytes and a bare nlohmann dump of the same five fields. Goal: the whole envelope
// under twice the two raw steps together.

#include <benchmark/benchmark.h>
#include <nettle/des.h>

#include <nlohmann/json.hpp>

#include "Core/NSDictionaryQVJSONSerialization.h"
#include "Core/RequestEnvelope.h"
#include "Foundation/Bundle.h"
#include "Foundation/JSONSerialization.h"
#include "Net/QueryString.h"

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

// What a sender does: build the map, write, encipher, encode, and what the client does: escape it into the query.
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

}  // namespace

BENCHMARK_MAIN();
