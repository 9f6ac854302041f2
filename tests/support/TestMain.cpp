#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Foundation/Error.h"
#include "Foundation/ManualClock.h"
#include "Foundation/ResetHooks.h"
#include "Foundation/WorkInFlight.h"
#include "support/TestMain.h"

namespace {

// Every test starts on a fresh manual clock with an empty main run loop, so no test sees another's timers or
// sleeps on real time, and with the program's hooks installed afresh. The test process's own main thread is
// the run loop's main thread. A test ends only when the work it started on other threads has ended (queues
// drained, transfers finished, decoding threads gone); then every registered reset runs (installed hooks are
// cleared), so what one test installs or starts never reaches the next.
class FreshProcessStatePerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        scope_ = std::make_unique<ns::testing::ManualClockScope>();
        testing_support::setUpEachTest();
    }
    void OnTestEnd(const testing::TestInfo& test) override {
        settleOrAbort(test, "ended");
        scope_.reset();
        ns::testing::runResetHooks();
        // An object let go by a reset may leave a last task on its queue.
        settleOrAbort(test, "was reset");
    }

    // Work that outlives its test would run on into the next one, against that test's hooks and files, and
    // fail there once in a while: it fails here, every time, naming the test that left it.
    static void settleOrAbort(const testing::TestInfo& test, const char* when) {
        const auto left = ns::testing::settleWorkInFlight();
        if (left.empty()) return;
        std::string message = std::string("work still in flight after ") + test.test_suite_name() + "." +
                              test.name() + " " + when + ":";
        for (const auto& what : left) message += "\n  " + what;
        ns::abortWithMessage(message);
    }

    std::unique_ptr<ns::testing::ManualClockScope> scope_;
};

}  // namespace

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer reads its options from here before main, so every run of a test program, by CTest or by
// hand, leaves out the reports the suppressions file explains.
extern "C" const char* __tsan_default_options() {
    return "suppressions=" DQ_TSAN_SUPPRESSIONS;
}
#endif

int main(int argc, char** argv) {
    // A death test's child runs one test's statement and hears no test events: it sets up as a test would.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).find("internal_run_death_test") != std::string_view::npos)
            deathTestChild = true;
    testing::InitGoogleTest(&argc, argv);
    // Worker threads exist in every test that dispatches; a forked death-test child would inherit none of
    // them, so death tests re-run the program instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death test's child process hears no test events, so it runs on this outer clock.
    ns::testing::ManualClockScope processClock;
    if (deathTestChild) testing_support::setUpEachTest();
    testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessStatePerTest);
    // Every temporary folder of the run lies in one of the program's own, which goes when the run ends: a
    // death test's child, which re-runs the program and inherits the setting, ends by aborting, before any
    // fixture of its own removes what it made.
    std::string runFolder;
    if (!deathTestChild) {
        runFolder = (std::filesystem::temp_directory_path() / "dq-test-run-XXXXXX").string();
        if (!mkdtemp(runFolder.data())) ns::abortWithMessage("cannot make the run's temporary folder");
        setenv("TMPDIR", runFolder.c_str(), 1);
    }
    const int result = RUN_ALL_TESTS();
    if (!runFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(runFolder, ec);
    }
    return result;
}
