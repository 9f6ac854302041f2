#pragma once
// The process host: sets up the sandbox, the bundle and the settings from the command line, makes the app
// delegate by its registered class name, and then either runs the app until SIGINT / SIGTERM, runs a walk
// script, or stops after the first drawn frame.
//
// The delegate is found by name (ns::ClassRegistry), as the phone's application main finds it; the binary's
// main registers it, with every library's part of the launch, before the host runs.

#include <string>

#include "HostOptions.h"
#include "UIKit/Application.h"

namespace host {

// Exit statuses beyond 0 (all went well) and 1 (the walk or the first frame reported problems).
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoDelegate = 3;

// Blocks SIGINT and SIGTERM in the calling thread and every thread started after it, so that only the host's
// own signal thread hears them. Call first thing in main, before anything starts a thread.
void blockTerminationSignals();

// A factory for the registered class, or an empty one when no class of that name is registered or it is no
// application delegate.
ui::ApplicationDelegateFactory delegateFactoryForClass(const std::string& className);

// The bundle folder to use: the option, else $DQ_BUNDLE, else "bundle" in the build folder above the binary's
// ("<build>/bin/mavelotte" uses "<build>/bundle"), else "bundle" beside the binary.
std::string chooseBundlePath(const HostOptions& options, const std::string& executablePath);

// Runs the process. Answers the exit status.
int runHost(const HostOptions& options, int argc, char** argv);

}  // namespace host
