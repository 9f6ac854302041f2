/*
 * Keeps the recorded-effects log as one function-local vector, reached only through log(), which
 * also calls detail::uikitStateInUse on every access. Writes must come from the main thread; the
 * testing readers return copies filtered by kind.
 */
#include "UIKit/Recorder.h"

#include "Foundation/Thread.h"

namespace ui {

namespace detail {
void uikitStateInUse();
}  // namespace detail

namespace {
std::vector<RecordedEffect>& log() {
    static std::vector<RecordedEffect> effects;
    detail::uikitStateInUse();
    return effects;
}
}  // namespace

void record(std::string kind, std::string summary, ns::Dictionary details) {
    NS_ASSERT_MAIN_THREAD();
    log().push_back(RecordedEffect{std::move(kind), std::move(summary), std::move(details)});
}

namespace testing {

std::vector<RecordedEffect> recorded(const std::string& kind) {
    if (kind.empty()) return log();
    std::vector<RecordedEffect> matching;
    for (const auto& effect : log())
        if (effect.kind == kind) matching.push_back(effect);
    return matching;
}

// Unlike recorded, an empty kind here matches only effects whose kind is empty.
std::vector<std::string> recordedSummaries(const std::string& kind) {
    std::vector<std::string> summaries;
    for (const auto& effect : log())
        if (effect.kind == kind) summaries.push_back(effect.summary);
    return summaries;
}

void clearRecorded() {
    log().clear();
}

}  // namespace testing
}  // namespace ui
