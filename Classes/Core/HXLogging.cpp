/*
 * Writes the app's log to one file in the caches folder. The constructor empties the file and
 * writes a header line. log() appends a line, optionally after a local time stamp, and flushes
 * after every line. close() and clear() drop the handle, and from then on every writer finds no
 * file and returns. main() hands out one shared logger for the process.
 */
#include "Core/HXLogging.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "Foundation/Bundle.h"
#include "Foundation/Log.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/Sandbox.h"

HXLogging::HXLogging() : fileName_(ns::cachesDirectory() + "/MyLog.txt") {
    // Mode "w" empties a log left from an earlier run; a null handle is the no-file state that
    // each writer checks first.
    file_.reset(std::fopen(fileName_.c_str(), "w"));
    if (!file_) {
        ns::log("create file failed,");
        return;
    }
    const ns::Bundle& bundle = ns::Bundle::main();
    // A key that is absent or not text prints as "(null)".
    const auto info = [&bundle](const char* key) {
        return bundle.objectForInfoDictionaryKey(key).text().value_or("(null)");
    };
    std::fprintf(file_.get(), "%s : %s%s %s, build time: %s %s\n", bundle.bundleIdentifier().c_str(),
                 info("CFBundleName").c_str(), info("CFBundleVersion").c_str(),
                 info("CFBundleShortVersionString").c_str(), __DATE__, __TIME__);
    flush();
}

HXLogging::~HXLogging() {
    close();
}

std::shared_ptr<HXLogging> HXLogging::main() {
    static ns::ProcessWide<std::shared_ptr<HXLogging>> logger("HXLogging::main",
                                                              [] { return std::make_shared<HXLogging>(); });
    return logger.get();
}

void HXLogging::log(std::string_view text, bool withTime) {
    if (!file_ || text.empty()) return;
    if (withTime) logTimeStamp();
    std::fwrite(text.data(), 1, text.size(), file_.get());
    std::fputc('\n', file_.get());
    flush();
}

void HXLogging::logTimeStamp() {
    if (!file_) return;
    // The wall clock on purpose: the stamp says when the line was written on the device.
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Milliseconds within the second: 1712345678901 ms since the epoch gives 901.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_year counts from 1900, so the year 2024 is stored as 124 and printed as 24.
    std::fprintf(file_.get(), "%02d-%02d-%02d %02d:%02d:%02d.%03d  ", local.tm_year + 1900 - 2000,
                 local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(millis));
}

void HXLogging::flush() {
    if (file_) std::fflush(file_.get());
}

void HXLogging::close() {
    if (!file_) return;
    flush();
    file_.reset();
}

void HXLogging::clear() {
    close();
    std::error_code error;
    // remove answers false with no error code when the file is already gone, and with one when
    // removal fails, hence the two messages.
    if (!std::filesystem::remove(fileName_, error)) {
        ns::log("clear log error:" + (error ? error.message() : "no file at " + fileName_));
    }
}
