#pragma once
// The recorded side effects the platform promises tests and the demo: opened URLs, badge numbers, alerts and
// sheets, pasteboard writes, kit calls ... one log, readable per kind. Main thread (kits on other threads hop
// to main first).

#include <string>
#include <vector>

#include "Foundation/Value.h"

namespace ui {

struct RecordedEffect {
    std::string kind;        // "openURL", "badge", "alert", ...
    std::string summary;     // one readable line ("http://a/b", "3")
    ns::Dictionary details;  // whatever else the kind carries
};

// Appends to the log.
void record(std::string kind, std::string summary, ns::Dictionary details = {});

namespace testing {
// The whole log, or one kind of it, in the order recorded.
std::vector<RecordedEffect> recorded(const std::string& kind = {});
// The summaries of one kind.
std::vector<std::string> recordedSummaries(const std::string& kind);
void clearRecorded();
}  // namespace testing

}  // namespace ui
