#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

// NSLog: one line on standard error, "yyyy-MM-dd HH:mm:ss.SSS mavelotte[pid:tid] text", in the host's local
// time. Any thread; lines from several threads never interleave. Never pass secrets.
void log(std::string_view text);

namespace testing {

// Tests: keeps every text passed to log(), from any thread, from its making until it goes. One at a time.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::string> lines() const;
    // How many lines were exactly `text`.
    std::size_t count(std::string_view text) const;
    void clear();

private:
    friend void ns::log(std::string_view text);
    std::vector<std::string> lines_;  // guarded by the log's capture lock
};

}  // namespace testing

}  // namespace ns
