/*
 * Sets up the process around the app from parsed command-line options, then hands control to the
 * app's run loop or to a hosted run. runHost applies the home folder and a shifted clock, then
 * picks and checks the bundle and the optional settings file, then finds the delegate factory.
 * Only after all that does it start a detached thread that waits for SIGINT or SIGTERM, which
 * works only because blockTerminationSignals already blocked those signals in every thread. Two
 * atomics shared with that thread tell a hosted run it was interrupted and tell a plain run to
 * terminate on the main queue.
 */
#include "UIKit/ProcessHost.h"

#include <pthread.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "Dispatch/Queue.h"
#include "Foundation/Bundle.h"
#include "Foundation/Clock.h"
#include "Foundation/Object.h"
#include "Foundation/Sandbox.h"

namespace ui {

namespace {

namespace fs = std::filesystem;

// Set by the signal thread and read by hosted runs through hostInterrupted.
std::atomic<bool> interrupted{false};
// While the app runs on its own, a signal ends it the phone's way (terminate); a hosted run ends itself once
// it sees `interrupted`.
std::atomic<bool> terminateOnSignal{false};

sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// The first signal sets the flag and posts a terminate to the main queue, which acts only in a
// plain run. A second signal exits at once with 128 plus the signal number, so SIGINT gives 130.
void startSignalThread() {
    std::thread([] {
        sigset_t set = terminationSignals();
        int signal = 0;
        if (sigwait(&set, &signal) != 0) return;
        interrupted = true;
        dispatch::Queue::main()->async([] {
            if (terminateOnSignal) Application::sharedApplication().terminate();
        });
        // A second signal means the first did not get through: leave at once.
        if (sigwait(&set, &signal) == 0) std::_Exit(128 + signal);
    }).detach();
}

// Returns empty when the link cannot be read, so the bundle is then looked for relative to the
// working folder.
std::string executablePath() {
    std::string path(4096, '\0');
    ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0) return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

// Falls back to the path as given when it cannot be made absolute.
std::string absolute(const std::string& path) {
    std::error_code error;
    fs::path full = fs::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

// The system clock moved to start at a fixed date: time runs as it does, from that date on.
class ShiftedClock : public ns::Clock {
public:
    // The offset is fixed once. Started at 1000 while the system reads 5000, the offset is -4000,
    // and three seconds later now() answers 1003.
    explicit ShiftedClock(double start) : offset_(start - system_.now()) {}
    double now() const override { return system_.now() + offset_; }

private:
    ns::SystemClock system_;
    double offset_;
};

// The delegate factory of the class the options name; else why there is none.
ApplicationDelegateFactory findDelegate(const HostOptions& options, std::string& why) {
    if (!options.delegateClass) {
        why = "no app delegate: no delegate class is named";
        return {};
    }
    if (auto factory = delegateFactoryForClass(*options.delegateClass)) return factory;
    why = "no app delegate: no class " + *options.delegateClass + " is registered in this build";
    return {};
}

}  // namespace

const char* const kHostSynopsis =
    "[--home DIR] [--settings FILE] [--bundle DIR] [--delegate CLASS] [--date SECONDS]";

std::string hostOptionsHelp() {
    return "  --home DIR           the app's sandbox home (default $DQ_HOME, else ~/.local/share/mavelotte)\n"
           "  --settings FILE      settings laid over the bundle's settings.json\n"
           "  --bundle DIR         the app bundle (default $DQ_BUNDLE, else the build's bundle)\n"
           "  --delegate CLASS     the registered app delegate class (default: the app's own)\n"
           "  --date SECONDS       the app's clock starts at this date (seconds since 1970) and runs on\n";
}

// The whole text must parse as a finite number above zero: "30" gives 30, while "0", "-1", "inf"
// and "30s" give none.
std::optional<double> secondsOption(const std::string& text) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

std::string parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options,
                             const std::vector<ProgramOption>& programOptions) {
    // Makes a taker that stores the value, even an empty one, and rejects it only when it is
    // empty.
    auto text = [](std::optional<std::string>& field) {
        return [&field](const std::string& value) {
            field = value;
            return !value.empty();
        };
    };
    std::map<std::string, ProgramOption> known = {
        {"--home", {"--home", true, text(options.home)}},
        {"--settings", {"--settings", true, text(options.settings)}},
        {"--bundle", {"--bundle", true, text(options.bundle)}},
        {"--delegate", {"--delegate", true, text(options.delegateClass)}},
        {"--date",
         {"--date", true,
          [&options](const std::string& value) {
              options.startDate = secondsOption(value);
              return options.startDate.has_value();
          }}},
    };
    // A program option with the same name as a host option replaces the host's.
    for (const auto& option : programOptions) known[option.name] = option;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only "--name=value" splits, at the first '='. "-x=1" stays one name and is then unknown.
        if (auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Help is taken whether or not a value was attached to it.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        auto option = known.find(name);
        if (option == known.end() || (!option->second.takesValue && value))
            return "unknown option '" + arguments[i] + "'";
        // The value is then the next argument, whatever it looks like: "--home --bundle" gives
        // --home the value "--bundle".
        if (option->second.takesValue && !value) {
            if (i + 1 >= arguments.size()) return name + " needs a value";
            value = arguments[++i];
        }
        // A flag's taker is given an empty value.
        if (!option->second.take(value.value_or("")))
            return "bad value for " + name + ": '" + value.value_or("") + "'";
    }
    return {};
}

void blockTerminationSignals() {
    sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Makes one instance only to check that the class is an application delegate. The returned factory
// makes a fresh instance on each call.
ApplicationDelegateFactory delegateFactoryForClass(const std::string& className) {
    if (!ns::ClassRegistry::isRegistered(className)) return {};
    if (!std::dynamic_pointer_cast<ApplicationDelegate>(ns::ClassRegistry::make(className))) return {};
    return [className] {
        return std::dynamic_pointer_cast<ApplicationDelegate>(ns::ClassRegistry::make(className));
    };
}

// For a binary at /b/bin/app, this tries /b/bundle when it is a directory, else /b/bin/bundle
// without checking that it exists.
std::string chooseBundlePath(const HostOptions& options, const std::string& executable) {
    if (options.bundle) return absolute(*options.bundle);
    if (const char* env = std::getenv("DQ_BUNDLE"); env && *env) return absolute(env);
    fs::path folder = fs::path(executable).parent_path();
    std::error_code error;
    fs::path buildBundle = folder.parent_path() / "bundle";
    if (fs::is_directory(buildBundle, error)) return buildBundle.lexically_normal().string();
    return (folder / "bundle").string();
}

int runHost(const HostOptions& options, int argc, char** argv, const HostedRun& hosted) {
    // Messages are prefixed with the binary's file name taken from argv[0].
    const std::string program = argc > 0 ? fs::path(argv[0]).filename().string() : "mavelotte";
    auto fail = [&program](const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    };

    // Home and clock are set before the bundle is looked at, so they stay set even when setup then
    // fails.
    if (options.home) ns::setHomeDirectory(absolute(*options.home));
    if (options.startDate) ns::setCurrentClock(std::make_shared<ShiftedClock>(*options.startDate));

    std::string bundle = chooseBundlePath(options, executablePath());
    std::error_code error;
    // A folder counts as a bundle only if it holds settings.json; otherwise the run stops with the
    // usage status.
    if (!fs::is_regular_file(fs::path(bundle) / "settings.json", error)) {
        fail("no app bundle at " + bundle + " (build the dq_bundle target, or pass --bundle DIR)");
        return kHostExitUsage;
    }
    ns::Bundle::setMainBundlePath(bundle);

    if (options.settings) {
        std::string settings = absolute(*options.settings);
        if (!fs::is_regular_file(settings, error) || ::access(settings.c_str(), R_OK) != 0) {
            fail("cannot read the settings file " + settings);
            return kHostExitUsage;
        }
        ns::Bundle::setSettingsPath(settings);
    }

    std::string why;
    ApplicationDelegateFactory factory = findDelegate(options, why);
    // The hosted run is told why before the no-delegate status is returned.
    if (!factory) {
        fail(why);
        if (hosted.failedToStart) hosted.failedToStart(why);
        return kHostExitNoDelegate;
    }

    // The signal thread starts only once every check has passed. A hosted run never sets
    // terminateOnSignal, so it must end itself when it sees hostInterrupted.
    startSignalThread();
    if (hosted.run) return hosted.run(factory);
    terminateOnSignal = true;
    return ApplicationMain(argc, argv, factory);
}

const std::atomic<bool>& hostInterrupted() {
    return interrupted;
}

}  // namespace ui
