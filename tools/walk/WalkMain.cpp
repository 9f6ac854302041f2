// dq-walk: the app, with every library and its delegate as the app binary has them, run by a walk script or
// timed to its first frame (see WalkHost.h).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "AudioScriptCommands.h"
#include "ContentScriptCommands.h"
#include "ShareScriptCommands.h"
#include "TouchScriptCommands.h"
#include "WalkHost.h"

int main(int argc, char** argv) {
    // Before anything starts a thread, so only the host's signal thread hears SIGINT and SIGTERM.
    ui::blockTerminationSignals();

    std::vector<std::string> arguments(argv + 1, argv + argc);
    walk::ParsedWalkOptions parsed = walk::parseWalkOptions(arguments);
    if (parsed.host.help) {
        std::fputs(walk::walkUsage("dq-walk").c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "dq-walk: %s\n%s", parsed.error.c_str(), walk::walkUsage("dq-walk").c_str());
        return ui::kHostExitUsage;
    }
    ProjectAppDelegate::registerLibraries();
    if (!parsed.host.delegateClass) parsed.host.delegateClass = ProjectAppDelegate::kClassName;
    registerShareScriptCommands();
    registerAudioScriptCommands();
    registerContentScriptCommands();
    registerTouchScriptCommands();
    int status = walk::runWalkHost(parsed, argc, argv);
    // The app has been told it terminates and has saved what it keeps; its queues' threads may still be
    // parked, and the phone does not unwind an app's statics either.
    std::fflush(nullptr);
    std::_Exit(status);
}
