/*
 * Checks the test log capture: each ns::log line reaches a live CapturedLog from any thread.
 * clear() empties the capture, and starting a second capture while one is running aborts.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Foundation/Log.h"

namespace {

// A capture keeps every line from every thread, and only while it lives; the next one starts empty.
TEST(CapturedLogTest, KeepsEveryThreadsLinesUntilItGoes) {
    ns::log("before any capture");
    {
        ns::testing::CapturedLog log;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 50; ++i) ns::log("thread " + std::to_string(t));
            });
        for (auto& thread : threads) thread.join();
        // Four threads logging fifty lines each gives 200 lines, and the per-thread counts show no
        // thread's lines are missing.
        EXPECT_EQ(log.lines().size(), 200u);
        for (int t = 0; t < 4; ++t) EXPECT_EQ(log.count("thread " + std::to_string(t)), 50u);
        log.clear();
        ns::log("after clearing");
        EXPECT_EQ(log.lines(), std::vector<std::string>{"after clearing"});
    }
    // This line is logged while no capture is alive, so neither the earlier capture nor the next
    // one sees it.
    ns::log("between captures");
    ns::testing::CapturedLog next;
    ns::log("into the next");
    EXPECT_EQ(next.lines(), std::vector<std::string>{"into the next"});
}

TEST(CapturedLogDeathTest, TwoAtOnceAreRefused) {
    ns::testing::CapturedLog first;
    EXPECT_DEATH(ns::testing::CapturedLog second, "a log capture is already running");
}

}  // namespace
