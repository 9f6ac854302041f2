/*
 * Writes timestamped lines to standard error and, while a CapturedLog exists, first copies each
 * raw text into it. A single file-scope pointer, guarded by one never-destroyed mutex, links log()
 * to the capture; the capture's constructor and destructor install and clear it, and its readers
 * take the same mutex.
 */
#include "Foundation/Log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "Foundation/Check.h"
#include "Foundation/NoDestructor.h"

namespace ns {

namespace {

// Guards the installed capture and the lines it keeps.
std::mutex& captureMutex() {
    static NoDestructor<std::mutex> mutex;
    return *mutex;
}

testing::CapturedLog* installedCapture = nullptr;

}  // namespace

testing::CapturedLog::CapturedLog() {
    std::lock_guard lock(captureMutex());
    // One capture at a time: a second would replace the pointer, and the first one's destructor
    // would then clear the second.
    NS_CHECK(!installedCapture, "a log capture is already running");
    installedCapture = this;
}

testing::CapturedLog::~CapturedLog() {
    std::lock_guard lock(captureMutex());
    installedCapture = nullptr;
}

std::vector<std::string> testing::CapturedLog::lines() const {
    std::lock_guard lock(captureMutex());
    return lines_;
}

std::size_t testing::CapturedLog::count(std::string_view text) const {
    std::lock_guard lock(captureMutex());
    return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), text));
}

void testing::CapturedLog::clear() {
    std::lock_guard lock(captureMutex());
    lines_.clear();
}

void log(std::string_view text) {
    {
        std::lock_guard lock(captureMutex());
        if (installedCapture) installedCapture->lines_.emplace_back(text);
    }
    // Real time on purpose: log lines tell when something happened on the machine, whatever clock the run
    // loop reads.
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    // Milliseconds past the whole second, which time_t drops: 12.345 s after the epoch gives 345.
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d mavelotte[%d:%ld] ",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(millis), static_cast<int>(getpid()),
                  static_cast<long>(syscall(SYS_gettid)));
    std::string line = stamp;
    line.append(text);
    line += '\n';
    // One write call, so concurrent lines do not interleave.
    std::size_t done = 0;
    // Loops because write may take only part of the line; it stops on an error or a zero-byte
    // result, dropping the rest.
    while (done < line.size()) {
        ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace ns
