/*
 * Writes each analytics call as one JSON line to a log file under the sandbox's Library folder,
 * and records it for the UI recorder. A single process-wide state caches the log's lines and
 * reloads them from disk whenever the sandbox generation changes. Each write appends to the cache,
 * trims it to the newest 1,000 lines and rewrites the whole file. The public calls only build an
 * entry dictionary and hand it to write.
 */
#include "Kits/Analytics.h"

#include <deque>

#include "Foundation/Clock.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/Sandbox.h"
#include "Foundation/Thread.h"
#include "UIKit/Recorder.h"

namespace kits {

namespace {

// The log keeps its newest lines only, so a long run cannot fill the disk.
constexpr std::size_t kMaxLines = 1000;

// Has no lock: every public call that changes it first asserts the main thread.
struct AnalyticsState {
    bool started = false;
    unsigned long sandbox = 0;  // the sandbox generation the lines were read from
    bool loaded = false;
    std::deque<std::string> lines;
};

AnalyticsState& state() {
    static AnalyticsState s;
    return s;
}

void loadLines(AnalyticsState& s) {
    // Reloads on first use or when the generation moved on, for example from 3 to 4, so the old
    // sandbox's lines are dropped and the new sandbox's file is read.
    if (s.loaded && s.sandbox == ns::sandboxGeneration()) return;
    s.lines.clear();
    s.loaded = true;
    s.sandbox = ns::sandboxGeneration();
    auto text = ns::stringWithContentsOfFile(Analytics::logPath());
    if (!text) return;
    std::size_t start = 0;
    while (start < text->size()) {
        auto end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        // Empty segments add no line, so "a\n\nb\n" gives the two lines "a" and "b".
        if (end > start) s.lines.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    while (s.lines.size() > kMaxLines) s.lines.pop_front();
}

// Attribute values the log cannot hold as JSON are written as their description.
ns::Dictionary loggable(const ns::Dictionary& attributes) {
    ns::Dictionary out;
    for (const auto& [key, value] : attributes) {
        // Bools count as numbers and are kept as they are. Dates, arrays, dictionaries, null and
        // the rest become their "%@" text.
        if (value.isText() || value.isNumber())
            out.set(key, value);
        else
            out.set(key, value.description());
    }
    return out;
}

void write(const std::string& call, const std::string& summary, ns::Dictionary entry) {
    ui::record("analytics", summary, entry);
    auto& s = state();
    loadLines(s);
    // "time" and "call" go in first, so an entry key of the same name replaces its value in place
    // instead of adding a second entry.
    ns::Dictionary line{{"time", ns::currentClock().now()}, {"call", call}};
    for (auto& [key, value] : entry) line.set(key, value);
    auto text = ns::JSONSerialization::stringWithJSONObject(ns::Value(std::move(line)));
    // An entry JSON cannot encode has already been recorded, but it changes neither the cache nor
    // the file.
    if (!text) return;
    s.lines.push_back(*text);
    while (s.lines.size() > kMaxLines) s.lines.pop_front();
    // The whole file is rebuilt from the trimmed cache on every call, so the file never holds more
    // than kMaxLines lines.
    std::string all;
    for (const auto& l : s.lines) all += l + "\n";
    std::string folder = ns::libraryDirectory() + "/Analytics";
    ns::FileManager::defaultManager().createDirectoryAtPath(folder, true);
    ns::writeToFile(all, Analytics::logPath());
}

}  // namespace

void Analytics::start(const std::string& appKey, int reportPolicy,
                      const std::optional<std::string>& channelId) {
    NS_ASSERT_MAIN_THREAD();
    state().started = true;
    // Only whether an app key was given is logged, never the key itself.
    ns::Dictionary entry{{"hasAppKey", !appKey.empty()}, {"reportPolicy", reportPolicy}};
    if (channelId) entry.set("channelId", *channelId);
    write("start", "start", std::move(entry));
}

void Analytics::updateOnlineConfig() {
    NS_ASSERT_MAIN_THREAD();
    write("updateOnlineConfig", "updateOnlineConfig", {});
}

void Analytics::checkUpdate(const std::string& title, const std::string& cancelButtonTitle,
                            const std::string& otherButtonTitle) {
    NS_ASSERT_MAIN_THREAD();
    // updateFound is always false, and nothing is shown.
    write("checkUpdate", "checkUpdate",
          {{"title", title},
           {"cancelButtonTitle", cancelButtonTitle},
           {"otherButtonTitle", otherButtonTitle},
           {"updateFound", false}});
}

void Analytics::event(const std::string& eventId) {
    NS_ASSERT_MAIN_THREAD();
    write("event", "event " + eventId, {{"eventId", eventId}});
}

void Analytics::event(const std::string& eventId, const ns::Dictionary& attributes) {
    NS_ASSERT_MAIN_THREAD();
    write("event", "event " + eventId, {{"eventId", eventId}, {"attributes", loggable(attributes)}});
}

void Analytics::event(const std::string& eventId, const ns::Dictionary& attributes, long durationMs) {
    NS_ASSERT_MAIN_THREAD();
    write("event", "event " + eventId,
          {{"eventId", eventId}, {"attributes", loggable(attributes)}, {"durationMs", durationMs}});
}

bool Analytics::isStarted() {
    return state().started;
}

std::string Analytics::logPath() {
    return ns::libraryDirectory() + "/Analytics/events.log";
}

}  // namespace kits
