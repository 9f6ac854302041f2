#pragma once
// The process around the app: what the phone gives an app before its code runs, taken here from the command
// line. The host sets up the sandbox home, the bundle and settings laid over the bundle's, starts the app's
// clock at a given date, makes the app delegate by its registered class name (ns::ClassRegistry) as the
// phone's application main does, and runs the app until SIGINT / SIGTERM ends it the phone's way
// (terminate). A program around the app (the scripted walk) adds options of its own and runs in place of the
// run loop.
//
//     PROGRAM [--home DIR] [--settings FILE] [--bundle DIR] [--delegate CLASS] [--date SECONDS] [its options]
//
// Every option also takes the form --name=value.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/Application.h"

namespace ui {

// Exit statuses beyond 0 (all went well) and 1 (the program around the app reported problems).
inline constexpr int kHostExitUsage = 2;
inline constexpr int kHostExitNoDelegate = 3;

struct HostOptions {
    std::optional<std::string> home;      // the sandbox home; else $DQ_HOME, else the platform's default
    std::optional<std::string> settings;  // a settings file laid over the bundle's
    std::optional<std::string> bundle;    // else $DQ_BUNDLE, else the build's bundle beside the binary
    // The date the app's clock starts at (seconds since 1970), running on in real time from there: the dates
    // and times of day the screens show are the same run after run.
    std::optional<double> startDate;
    // The registered class the app delegate is made from: the one --delegate names, else the one the
    // program's main names, as the phone's application main is given the delegate's class name.
    std::optional<std::string> delegateClass;
    bool help = false;
};

// An option of the program around the host. `take` is given the option's value ("" for a flag) and answers
// whether it is a good one.
struct ProgramOption {
    std::string name;  // "--script"
    bool takesValue = true;
    std::function<bool(const std::string& value)> take;
};

// Reads the arguments after the program name into `options`, handing the program's own options to theirs.
// Answers what was wrong, or an empty text when the command line was understood.
std::string parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options,
                             const std::vector<ProgramOption>& programOptions = {});

// The host's options for a usage text: "[--home DIR] ..." and one line each describing them.
extern const char* const kHostSynopsis;
std::string hostOptionsHelp();

// A positive, finite number of seconds written as an option's value ("30", "0.5"); none for anything else.
std::optional<double> secondsOption(const std::string& text);

// Blocks SIGINT and SIGTERM in the calling thread and every thread started after it, so that only the host's
// own signal thread hears them. Call first thing in main, before anything starts a thread.
void blockTerminationSignals();

// A factory for the registered class, or an empty one when no class of that name is registered or it is no
// application delegate.
ApplicationDelegateFactory delegateFactoryForClass(const std::string& className);

// The bundle folder to use: the option, else $DQ_BUNDLE, else "bundle" in the build folder above the binary's
// ("<build>/bin/mavelotte" uses "<build>/bundle"), else "bundle" beside the binary.
std::string chooseBundlePath(const HostOptions& options, const std::string& executablePath);

// What a program around the app runs once the host has set the process up.
struct HostedRun {
    // Runs the app the factory makes, in place of the run loop until a signal; answers the exit status. A
    // signal then sets hostInterrupted(), and the run ends itself once it sees it.
    std::function<int(const ApplicationDelegateFactory& factory)> run;
    // Told why the app could not start (no delegate to make it from).
    std::function<void(const std::string& why)> failedToStart;
};

// Runs the process: the app on the run loop until a signal, or the hosted run. Answers the exit status.
int runHost(const HostOptions& options, int argc, char** argv, const HostedRun& hosted = {});

// Set once SIGINT or SIGTERM has arrived.
const std::atomic<bool>& hostInterrupted();

}  // namespace ui
