#pragma once

#include <functional>
#include <string_view>

namespace ns {

// NSLog: one line on standard error, "yyyy-MM-dd HH:mm:ss.SSS mavelotte[pid:tid] text", in the host's local
// time. Any thread; lines from several threads never interleave. Never pass secrets.
void log(std::string_view text);

// Tests: every text passed to log() also goes to the capture, on the logging thread, while one is set (calls
// are serialised). An empty function stops capturing.
using LogCapture = std::function<void(std::string_view text)>;
void setLogCapture(LogCapture capture);

}  // namespace ns
