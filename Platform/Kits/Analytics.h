#pragma once
// The usage-analytics kit stand-in: start, online configuration, update check and events. Nothing leaves the
// machine: every call is recorded (kind "analytics") and written as one JSON line to a local log in the
// sandbox
// ("Library/Analytics/events.log", the newest 1,000 lines, rewritten atomically). The app key is never
// written or recorded. Main thread.

#include <optional>
#include <string>

#include "Foundation/Value.h"

namespace kits {

// Report policies the app may pass (it passes 1, send at launch).
enum ReportPolicy : int {
    ReportPolicyRealtime = 0,
    ReportPolicyBatch = 1,
};

class Analytics {
public:
    static void start(const std::string& appKey, int reportPolicy,
                      const std::optional<std::string>& channelId);
    static void updateOnlineConfig();
    // Looks for a newer version to offer in an alert with these texts. There is no store to ask, so it finds
    // none and shows nothing.
    static void checkUpdate(const std::string& title, const std::string& cancelButtonTitle,
                            const std::string& otherButtonTitle);
    static void event(const std::string& eventId);
    static void event(const std::string& eventId, const ns::Dictionary& attributes);
    static void event(const std::string& eventId, const ns::Dictionary& attributes, long durationMs);

    // Whether start ran in this process.
    static bool isStarted();
    // The log's path in the current sandbox.
    static std::string logPath();
};

}  // namespace kits
