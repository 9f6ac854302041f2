/*
 * Tests the Analytics kit inside the shared kits fixture. Each call is recorded as an "analytics"
 * effect and appended as one JSON line to a log under the current home directory. The log is read
 * back to check its fields and that the start key never appears. Further cases check that only the
 * newest 1000 lines are kept and that each home directory has its own log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/Sandbox.h"
#include "Kits/Analytics.h"
#include "KitsFixture.h"
#include "UIKit/Application.h"
#include "UIKit/Recorder.h"

namespace kits::testing {
namespace {

class AnalyticsTest : public KitsTest {
protected:
    // Splits the log text at '\n' characters and parses each piece as JSON. A missing file gives
    // no lines, and a piece that does not parse fails the case and is skipped.
    std::vector<ns::Value> logLines() {
        std::vector<ns::Value> lines;
        auto text = ns::stringWithContentsOfFile(Analytics::logPath());
        if (!text) return lines;
        std::size_t start = 0;
        while (start < text->size()) {
            auto end = text->find('\n', start);
            auto line = ns::JSONSerialization::JSONObjectWithData(text->substr(start, end - start));
            EXPECT_TRUE(line) << text->substr(start, end - start);
            if (line) lines.push_back(*line);
            start = end + 1;
        }
        return lines;
    }
};

TEST_F(AnalyticsTest, CallsAreRecordedAndLoggedWithoutTheKey) {
    // This key is later searched for in the log file and in every recorded detail.
    const std::string key = "5f0a1b2c3d4e5f6a7b8c9d0e";
    Analytics::start(key, ReportPolicyBatch, std::nullopt);
    Analytics::updateOnlineConfig();
    Analytics::event("channel_open");
    Analytics::event("play", {{"title", "歌"}, {"data", ns::Data{1, 2}}});
    Analytics::event("read", {{"id", 7}}, 1500);

    EXPECT_EQ(ui::testing::recordedSummaries("analytics"),
              (std::vector<std::string>{"start", "updateOnlineConfig", "event channel_open", "event play",
                                        "event read"}));
    EXPECT_TRUE(Analytics::isStarted());
    EXPECT_EQ(Analytics::logPath().rfind(ns::homeDirectory(), 0), 0u) << "the log stays in the sandbox";

    auto lines = logLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["call"].text(), "start");
    // ReportPolicyBatch is logged as its integer value 1, and no channelId field is written when
    // none is passed.
    EXPECT_EQ(lines[0]["reportPolicy"].integer(), 1);
    EXPECT_FALSE(lines[0].dictionary()->contains("channelId"));
    EXPECT_EQ(lines[2]["eventId"].text(), "channel_open");
    EXPECT_EQ(lines[3]["attributes"]["title"].text(), "歌");
    EXPECT_TRUE(lines[3]["attributes"]["data"].isText()) << "a value JSON cannot hold is written as its text";
    EXPECT_EQ(lines[4]["attributes"]["id"].integer(), 7);
    EXPECT_EQ(lines[4]["durationMs"].integer(), 1500);
    // Each line carries a numeric time besides the call's own fields.
    EXPECT_TRUE(lines[4]["time"].isNumber());

    auto text = ns::stringWithContentsOfFile(Analytics::logPath());
    EXPECT_EQ(text->find(key), std::string::npos);
    for (const auto& effect : ui::testing::recorded("analytics"))
        for (const auto& [name, value] : effect.details) EXPECT_NE(value.description(), key) << name;
}

TEST_F(AnalyticsTest, UpdateCheckFindsNothingAndShowsNothing) {
    // The check finds no update, so no window or alert appears. The title and both button texts
    // are still recorded.
    Analytics::checkUpdate("检测到新版本", "忽略此版本", "升级");
    auto checks = ui::testing::recorded("analytics");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].details["title"].text(), "检测到新版本");
    EXPECT_EQ(checks[0].details["cancelButtonTitle"].text(), "忽略此版本");
    EXPECT_EQ(checks[0].details["otherButtonTitle"].text(), "升级");
    EXPECT_EQ(checks[0].details["updateFound"].boolean(), false);
    EXPECT_TRUE(ui::Application::sharedApplication().windows().empty());
    EXPECT_TRUE(ui::testing::recorded("alert").empty());
}

TEST_F(AnalyticsTest, TheLogKeepsItsNewestLinesAcrossSandboxes) {
    // 1005 events leave only the newest 1000, from e5 to e1004.
    for (int i = 0; i < 1005; ++i) Analytics::event("e" + std::to_string(i));
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.front()["eventId"].text(), "e5");
    EXPECT_EQ(lines.back()["eventId"].text(), "e1004");

    // Another sandbox has its own log; coming back appends to the first one.
    testing_support::TempDir other;
    std::string first = ns::homeDirectory();
    ns::setHomeDirectory(other.path());
    Analytics::event("elsewhere");
    // The other home's log holds only the one new event.
    EXPECT_EQ(logLines().size(), 1u);
    ns::setHomeDirectory(first);
    Analytics::event("back");
    lines = logLines();
    // Back in the first home, the new line is appended and the oldest dropped, so the count stays
    // at 1000.
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.back()["eventId"].text(), "back");
}

}  // namespace
}  // namespace kits::testing
