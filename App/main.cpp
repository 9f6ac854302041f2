// The app binary: the command-line host around the app (see AppHost.h and HostOptions.h).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "AppHost.h"
#include "AudioScriptCommands.h"
#include "ContentScriptCommands.h"
#include "HostOptions.h"
#include "ShareScriptCommands.h"
#include "TouchScriptCommands.h"

int main(int argc, char** argv) {
    // Before anything starts a thread, so only the host's signal thread hears SIGINT and SIGTERM.
    host::blockTerminationSignals();

    std::vector<std::string> arguments(argv + 1, argv + argc);
    host::ParsedHostOptions parsed = host::parseHostOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "mavelotte: %s\n%s", parsed.error.c_str(), host::hostUsage().c_str());
        return host::kExitUsage;
    }
    if (parsed.options.help) {
        std::fputs(host::hostUsage().c_str(), stdout);
        return 0;
    }
    // The host makes the delegate by its class name, as the phone does; the libraries' parts of the launch
    // are in place before it.
    ProjectAppDelegate::registerLibraries();
    registerShareScriptCommands();
    registerAudioScriptCommands();
    registerContentScriptCommands();
    registerTouchScriptCommands();
    int status = host::runHost(parsed.options, argc, argv);
    // The app has been told it terminates and has saved what it keeps; its queues' threads may still be
    // parked, and the phone does not unwind an app's statics either.
    std::fflush(nullptr);
    std::_Exit(status);
}
