#pragma once
// The command line of the app binary:
//
//     mavelotte [--home DIR] [--settings FILE] [--bundle DIR] [--delegate CLASS]
//               [--script FILE [--out DIR]] [--date SECONDS]
//               [--exit-after-first-frame [--first-frame-shows TEXT] [--first-frame-timeout SECONDS]]
//
// Every option also takes the form --name=value.

#include <optional>
#include <string>
#include <vector>

namespace host {

// The app delegate's class names, in the order they are looked for.
inline const std::vector<std::string> kDefaultDelegateClasses = {"ProjectAppDelegate", "AppDelegate"};

struct HostOptions {
    std::optional<std::string> home;      // the sandbox home; else $DQ_HOME, else the platform's default
    std::optional<std::string> settings;  // a settings file laid over the bundle's
    std::optional<std::string> bundle;    // else $DQ_BUNDLE, else the build's bundle beside the binary
    std::optional<std::string> script;    // a walk script to run instead of waiting for a signal
    std::string outputFolder = "out/demo";
    // The date the app's clock starts at (seconds since 1970), running on in real time from there: the dates
    // and times of day the screens show are the same run after run.
    std::optional<double> startDate;
    // The registered class the app delegate is made from; none: the first of kDefaultDelegateClasses that is
    // registered.
    std::optional<std::string> delegateClass;
    // For start-up timing: exit once a frame has been drawn (showing the text, when one is given).
    bool exitAfterFirstFrame = false;
    std::optional<std::string> firstFrameText;
    double firstFrameTimeout = 30;
    bool help = false;
};

struct ParsedHostOptions {
    HostOptions options;
    std::string error;  // empty when the command line was understood
};

// The arguments after the program name.
ParsedHostOptions parseHostOptions(const std::vector<std::string>& arguments);
std::string hostUsage();

}  // namespace host
