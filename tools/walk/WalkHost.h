#pragma once
// The walk program around the app: the platform's process host (UIKit/ProcessHost.h) with a walk script, or
// a start-up timing, run in place of the app's run loop.
//
//     PROGRAM [the host's options] --script FILE [--out DIR]
//     PROGRAM [the host's options] --exit-after-first-frame [--first-frame-shows TEXT]
//                                  [--first-frame-timeout SECONDS]
//
// A walk writes its snapshots and index.html into the output folder, and the index page even when the app
// could not start, so whoever opens it learns why it is empty.

#include <optional>
#include <string>
#include <vector>

#include "UIKit/ProcessHost.h"

namespace walk {

struct WalkOptions {
    std::optional<std::string> script;  // a walk script to run against the app, then quit
    std::string outputFolder = "out/demo";
    // For start-up timing: exit once a frame has been drawn (showing the text, when one is given).
    bool exitAfterFirstFrame = false;
    std::optional<std::string> firstFrameText;
    double firstFrameTimeout = 30;
};

struct ParsedWalkOptions {
    ui::HostOptions host;
    WalkOptions walk;
    std::string error;  // empty when the command line was understood
};

// The arguments after the program name.
ParsedWalkOptions parseWalkOptions(const std::vector<std::string>& arguments);
// The usage text, for the program of that name.
std::string walkUsage(const std::string& program);

// Runs the process: the app under the host, with the walk or the timing. Answers the exit status.
int runWalkHost(const ParsedWalkOptions& options, int argc, char** argv);

}  // namespace walk
