#pragma once

#include <string_view>

namespace ns {

// NSLog: one line on standard error, "yyyy-MM-dd HH:mm:ss.SSS mavelotte[pid:tid] text", in the host's local
// time. Any thread; lines from several threads never interleave. Never pass secrets.
void log(std::string_view text);

}  // namespace ns
