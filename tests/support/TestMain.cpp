#include <gtest/gtest.h>

#include <memory>

#include "Foundation/ManualClock.h"

namespace {

// Every test starts on a fresh manual clock with an empty main run loop, so no test sees another's timers or
// sleeps on real time. The test process's own main thread is the run loop's main thread.
class FreshRunLoopPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        scope_ = std::make_unique<ns::testing::ManualClockScope>();
    }
    void OnTestEnd(const testing::TestInfo&) override { scope_.reset(); }

    std::unique_ptr<ns::testing::ManualClockScope> scope_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Worker threads exist in every test that dispatches; a forked death-test child would inherit none of
    // them, so death tests re-run the program instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death test's child process hears no test events, so it runs on this outer clock.
    ns::testing::ManualClockScope processClock;
    testing::UnitTest::GetInstance()->listeners().Append(new FreshRunLoopPerTest);
    return RUN_ALL_TESTS();
}
