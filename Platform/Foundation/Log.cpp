#include "Foundation/Log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "Foundation/NoDestructor.h"

namespace ns {

namespace {

std::mutex& captureMutex() {
    static NoDestructor<std::mutex> mutex;
    return *mutex;
}

LogCapture& capture() {
    static NoDestructor<LogCapture> installed;
    return *installed;
}

}  // namespace

void setLogCapture(LogCapture newCapture) {
    std::lock_guard lock(captureMutex());
    capture() = std::move(newCapture);
}

void log(std::string_view text) {
    {
        std::lock_guard lock(captureMutex());
        if (capture()) capture()(text);
    }
    // Real time on purpose: log lines tell when something happened on the machine, whatever clock the run
    // loop reads.
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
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
    while (done < line.size()) {
        ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace ns
