// The app binary: the platform's process host around the app delegate (see UIKit/ProcessHost.h).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "UIKit/ProcessHost.h"

namespace {

std::string usage() {
    return std::string("usage: mavelotte ") + ui::kHostSynopsis + "\n\n" + ui::hostOptionsHelp();
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything starts a thread, so only the host's signal thread hears SIGINT and SIGTERM.
    ui::blockTerminationSignals();

    ui::HostOptions options;
    std::string error = ui::parseHostOptions(std::vector<std::string>(argv + 1, argv + argc), options);
    if (options.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (!error.empty()) {
        std::fprintf(stderr, "mavelotte: %s\n%s", error.c_str(), usage().c_str());
        return ui::kHostExitUsage;
    }
    // The host makes the delegate by its class name, as the phone does; the libraries' parts of the launch
    // are in place before it.
    ProjectAppDelegate::registerLibraries();
    if (!options.delegateClass) options.delegateClass = ProjectAppDelegate::kClassName;
    int status = ui::runHost(options, argc, argv);
    // The app has been told it terminates and has saved what it keeps; its queues' threads may still be
    // parked, and the phone does not unwind an app's statics either.
    std::fflush(nullptr);
    std::_Exit(status);
}
