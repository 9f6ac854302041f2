/*
 * Sets up the process from the parsed options and runs the app in one of three modes: on its own
 * until a signal, under a walk script, or until the first frame is drawn. runHost first places the
 * home folder, the clock, the bundle and the settings, then looks up the delegate class; only then
 * does it start the signal thread. Two atomics link that thread to the running modes:
 * `interrupted`, which the script runner and the first-frame wait poll, and `terminateOnSignal`,
 * which only the plain run sets.
 */
#include "AppHost.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Dispatch/Queue.h"
#include "Foundation/Bundle.h"
#include "Foundation/Clock.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Object.h"
#include "Foundation/Sandbox.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "UIKit/ViewRenderer.h"
#include "ViewFinder.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// Set once, by the signal thread, and never cleared. The walk's runner gets its address; the
// first-frame wait reads it on each check.
std::atomic<bool> interrupted{false};
// While the app runs on its own, a signal ends it the phone's way (terminate); a walk or a start-up timing
// run ends itself once it sees `interrupted`.
std::atomic<bool> terminateOnSignal{false};

// The same set is blocked in main and then waited on by the signal thread. sigwait only receives a
// signal reliably when it is blocked in every thread; otherwise the default action would end the
// process.
sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// A detached thread that lives for the whole process. The first signal only raises the flag and
// queues work on the main thread, so any termination happens there. A second signal leaves with
// 128 plus the signal number, so SIGINT (2) gives status 130.
void startSignalThread() {
    std::thread([] {
        sigset_t set = terminationSignals();
        int signal = 0;
        if (sigwait(&set, &signal) != 0) return;
        interrupted = true;
        // The flag is read when the queued block runs, not when the signal arrives.
        dispatch::Queue::main()->async([] {
            if (terminateOnSignal) ui::Application::sharedApplication().terminate();
        });
        // A second signal means the first did not get through: leave at once.
        if (sigwait(&set, &signal) == 0) std::_Exit(128 + signal);
    }).detach();
}

// readlink writes no terminator, so the buffer is cut to the length it returns. On failure the
// result is empty, and chooseBundlePath then ends at a plain relative "bundle".
std::string executablePath() {
    std::string path(4096, '\0');
    ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0) return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

// Falls back to the input unchanged when no absolute form can be made. With /x as the working
// folder, "a/../b" becomes "/x/b".
std::string absolute(const std::string& path) {
    std::error_code error;
    fs::path full = fs::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

// The system clock moved to start at a fixed date: time runs as it does, from that date on.
class ShiftedClock : public ns::Clock {
public:
    // The offset is fixed at construction. With start 1000 and a system time of 5000, the offset
    // is -4000, so a later system time of 5010 reads as 1010.
    explicit ShiftedClock(double start) : offset_(start - system_.now()) {}
    double now() const override { return system_.now() + offset_; }

private:
    ns::SystemClock system_;
    double offset_;
};

void fail(const std::string& message) {
    std::fprintf(stderr, "mavelotte: %s\n", message.c_str());
}

// A script that cannot be read gives the usage status. A script with parse problems still runs,
// and the runner keeps those problems.
int runWalk(const HostOptions& options, const ui::ApplicationDelegateFactory& factory) {
    auto text = ns::stringWithContentsOfFile(*options.script);
    if (!text) {
        fail("cannot read the script " + *options.script);
        return kExitUsage;
    }
    ParsedScript script = parseScript(*text);
    std::string folder = absolute(options.outputFolder);
    ScriptRunner runner(folder, &interrupted);

    ui::launchApplication(factory);
    runner.run(script);
    ui::Application::sharedApplication().terminate();
    ns::testing::runUntilIdle();

    // Answers 1 when any problem was recorded or the index page could not be written.
    bool indexWritten = runner.writeIndex();
    if (!indexWritten) fail("cannot write " + folder + "/index.html");
    std::fprintf(stderr, "walk: %zu snapshot(s), %zu problem(s); %s/index.html\n", runner.snapshots().size(),
                 runner.problems().size(), folder.c_str());
    return runner.problems().empty() && indexWritten ? 0 : 1;
}

// Timing starts before launch, on the steady clock, so moving the app's clock with --date does not
// change it.
int runUntilFirstFrame(const HostOptions& options, const ui::ApplicationDelegateFactory& factory) {
    auto started = std::chrono::steady_clock::now();
    ui::launchApplication(factory);
    // Raising the interrupt flag makes the predicate true so that the spin stops at once; the
    // check after the spin then treats that case as a failure. Without --first-frame-shows, any
    // window counts.
    auto drawable = [&] {
        if (interrupted) return true;
        if (ui::Application::sharedApplication().windows().empty()) return false;
        return !options.firstFrameText || findVisibleView(*options.firstFrameText).has_value();
    };
    bool ready = ns::testing::spinUntil(drawable, options.firstFrameTimeout);
    if (!ready || interrupted) {
        fail(interrupted
                 ? "interrupted before the first frame"
                 : "no frame " +
                       (options.firstFrameText ? "showing \"" + *options.firstFrameText + "\" " : "") +
                       "within the timeout");
        return 1;
    }
    // Draws the screen so that the measured time includes the first drawing.
    ui::snapshotScreen();  // the frame is drawn, as a screen would draw it
    double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "first frame %.1f ms after launch\n", milliseconds);
    return 0;
}

}  // namespace

void blockTerminationSignals() {
    sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Makes one instance only to check its type and then drops it. The factory it returns makes a new
// instance on each call.
ui::ApplicationDelegateFactory delegateFactoryForClass(const std::string& className) {
    if (!ns::ClassRegistry::isRegistered(className)) return {};
    if (!std::dynamic_pointer_cast<ui::ApplicationDelegate>(ns::ClassRegistry::make(className))) return {};
    return [className] {
        return std::dynamic_pointer_cast<ui::ApplicationDelegate>(ns::ClassRegistry::make(className));
    };
}

// An empty $DQ_BUNDLE is skipped. The build-folder candidate is used only if it exists as a
// folder; the path beside the binary is returned without any check.
std::string chooseBundlePath(const HostOptions& options, const std::string& executable) {
    if (options.bundle) return absolute(*options.bundle);
    if (const char* env = std::getenv("DQ_BUNDLE"); env && *env) return absolute(env);
    fs::path folder = fs::path(executable).parent_path();
    std::error_code error;
    fs::path buildBundle = folder.parent_path() / "bundle";
    if (fs::is_directory(buildBundle, error)) return buildBundle.lexically_normal().string();
    return (folder / "bundle").string();
}

int runHost(const HostOptions& options, int argc, char** argv) {
    // Home and clock are set before anything reads the bundle or makes the delegate.
    if (options.home) ns::setHomeDirectory(absolute(*options.home));
    if (options.startDate) ns::setCurrentClock(std::make_shared<ShiftedClock>(*options.startDate));

    std::string bundle = chooseBundlePath(options, executablePath());
    std::error_code error;
    if (!fs::is_regular_file(fs::path(bundle) / "settings.json", error)) {
        fail("no app bundle at " + bundle + " (build the dq_bundle target, or pass --bundle DIR)");
        return kExitUsage;
    }
    ns::Bundle::setMainBundlePath(bundle);

    if (options.settings) {
        std::string settings = absolute(*options.settings);
        if (!fs::is_regular_file(settings, error) || ::access(settings.c_str(), R_OK) != 0) {
            fail("cannot read the settings file " + settings);
            return kExitUsage;
        }
        ns::Bundle::setSettingsPath(settings);
    }

    // The default class names are tried in order, and the first one that yields a factory wins.
    std::vector<std::string> candidates =
        options.delegateClass ? std::vector<std::string>{*options.delegateClass} : kDefaultDelegateClasses;
    ui::ApplicationDelegateFactory factory;
    for (const auto& name : candidates) {
        if ((factory = delegateFactoryForClass(name))) break;
    }
    if (!factory) {
        std::string names;
        for (const auto& name : candidates) names += (names.empty() ? "" : " or ") + name;
        std::string message = "no app delegate: no class " + names +
                              " is registered in this build (the app shell is not linked in yet)";
        fail(message);
        // A walk still leaves its index page, so whoever opens it learns why it is empty.
        if (options.script) {
            ScriptRunner runner(absolute(options.outputFolder));
            runner.setReportsProblems(false);
            runner.run(ParsedScript{{}, {ScriptProblem{0, message}}});
            runner.writeIndex();
        }
        return kExitNoDelegate;
    }

    // Started only after every early exit, so the usage and no-delegate failures run without it.
    startSignalThread();
    if (options.script) return runWalk(options, factory);
    if (options.exitAfterFirstFrame) return runUntilFirstFrame(options, factory);
    terminateOnSignal = true;
    return ui::ApplicationMain(argc, argv, factory);
}

}  // namespace host
