/*
 * Runs the app for the walk program in one of two modes: a walk script with its snapshots and
 * index page, or a start-up timing that stops at the first drawn frame. parseWalkOptions fills a
 * table of walk options for the host's parser, then rejects mixes of modes. runWalkHost gives the
 * host one run function that picks the mode from whether a script was given. For script runs it
 * also gives a start-failure hook, which writes an index page that states the reason.
 */
#include "WalkHost.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "UIKit/ViewFinder.h"
#include "UIKit/ViewRenderer.h"

namespace walk {

namespace {

// If std::filesystem::absolute reports an error, the path is returned as given; otherwise it is
// normalized, so "out/./demo" becomes the working folder plus "/out/demo".
std::string absolute(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

void fail(const std::string& message) {
    std::fprintf(stderr, "walk: %s\n", message.c_str());
}

// An unreadable script ends the run with the usage status before the app launches. After the
// script, the app is told to terminate and is spun until idle before the index is written. The
// status is 0 only with no problems and a written index.
int runWalk(const WalkOptions& options, const ui::ApplicationDelegateFactory& factory) {
    auto text = ns::stringWithContentsOfFile(*options.script);
    if (!text) {
        fail("cannot read the script " + *options.script);
        return ui::kHostExitUsage;
    }
    ParsedScript script = parseScript(*text);
    std::string folder = absolute(options.outputFolder);
    ScriptRunner runner(folder, &ui::hostInterrupted());

    ui::launchApplication(factory);
    runner.run(script);
    ui::Application::sharedApplication().terminate();
    ns::testing::runUntilIdle();

    bool indexWritten = runner.writeIndex();
    if (!indexWritten) fail("cannot write " + folder + "/index.html");
    std::fprintf(stderr, "walk: %zu snapshot(s), %zu problem(s); %s/index.html\n", runner.snapshots().size(),
                 runner.problems().size(), folder.c_str());
    return runner.problems().empty() && indexWritten ? 0 : 1;
}

int runUntilFirstFrame(const WalkOptions& options, const ui::ApplicationDelegateFactory& factory) {
    auto started = std::chrono::steady_clock::now();
    ui::launchApplication(factory);
    const std::atomic<bool>& interrupted = ui::hostInterrupted();
    // An interrupt counts as done so the spin stops at once. Otherwise the frame is ready once a
    // window exists and, when firstFrameText is set, a visible view shows that text.
    auto drawable = [&] {
        if (interrupted) return true;
        if (ui::Application::sharedApplication().windows().empty()) return false;
        return !options.firstFrameText || ui::testing::findVisibleView(*options.firstFrameText).has_value();
    };
    bool ready = ns::testing::spinUntil(drawable, options.firstFrameTimeout);
    // The interrupt is checked again here because drawable answers true for it too.
    if (!ready || interrupted) {
        fail(interrupted
                 ? "interrupted before the first frame"
                 : "no frame " +
                       (options.firstFrameText ? "showing \"" + *options.firstFrameText + "\" " : "") +
                       "within the timeout");
        return 1;
    }
    ui::snapshotScreen();  // the frame is drawn, as a screen would draw it
    double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "first frame %.1f ms after launch\n", milliseconds);
    return 0;
}

// The index page of a walk that could not start: it says why it is empty.
void writeEmptyIndex(const WalkOptions& options, const std::string& why) {
    ScriptRunner runner(absolute(options.outputFolder));
    runner.setReportsProblems(false);
    // The run has no commands and a single problem carrying why, so the written index page shows
    // the reason it is empty.
    runner.run(ParsedScript{{}, {ScriptProblem{0, why}}});
    runner.writeIndex();
}

}  // namespace

std::string walkUsage(const std::string& program) {
    // The indent is the width of "usage: " plus the program name and a space, so continuation
    // lines line up. For "dq-walk" that is 7 + 8 = 15 spaces.
    const std::string indent(program.size() + 8, ' ');
    return "usage: " + program + " " + ui::kHostSynopsis + "\n" + indent + "--script FILE [--out DIR]\n" +
           "       " + program + " [the same] --exit-after-first-frame [--first-frame-shows TEXT]\n" +
           indent +
           "[--first-frame-timeout SECONDS]\n"
           "\n" +
           ui::hostOptionsHelp() +
           "  --script FILE        run a walk script against the app, then quit\n"
           "  --out DIR            where the walk writes its snapshots and index.html (default out/demo)\n"
           "  --exit-after-first-frame  quit once the first frame is drawn (start-up timing)\n"
           "  --first-frame-shows TEXT  ... the first frame in which a visible view shows TEXT\n"
           "  --first-frame-timeout SECONDS  give up after this long (default 30)\n";
}

ParsedWalkOptions parseWalkOptions(const std::vector<std::string>& arguments) {
    ParsedWalkOptions out;
    WalkOptions& options = out.walk;
    // Builds a handler that stores the value in the given optional field and answers false for an
    // empty value.
    auto text = [](std::optional<std::string>& field) {
        return [&field](const std::string& value) {
            field = value;
            return !value.empty();
        };
    };
    const std::vector<ui::ProgramOption> walkOptions = {
        {"--script", true, text(options.script)},
        {"--out", true,
         [&options](const std::string& value) {
             options.outputFolder = value;
             return !value.empty();
         }},
        {"--exit-after-first-frame", false,
         [&options](const std::string&) {
             options.exitAfterFirstFrame = true;
             return true;
         }},
        {"--first-frame-shows", true, text(options.firstFrameText)},
        {"--first-frame-timeout", true,
         [&options](const std::string& value) {
             // When the value is not a valid number of seconds, the timeout keeps its default of
             // 30 and false is answered.
             auto seconds = ui::secondsOption(value);
             if (seconds) options.firstFrameTimeout = *seconds;
             return seconds.has_value();
         }},
    };
    out.error = ui::parseHostOptions(arguments, out.host, walkOptions);
    // A parse error or --help returns before the mode checks, so --help alone is enough to get the
    // usage text.
    if (!out.error.empty() || out.host.help) return out;
    // Only the first conflict found, in this order, is reported.
    if (options.script && options.exitAfterFirstFrame)
        out.error = "--script and --exit-after-first-frame do not go together";
    else if (options.firstFrameText && !options.exitAfterFirstFrame)
        out.error = "--first-frame-shows needs --exit-after-first-frame";
    else if (!options.script && !options.exitAfterFirstFrame)
        out.error = "a walk needs --script FILE or --exit-after-first-frame";
    return out;
}

int runWalkHost(const ParsedWalkOptions& options, int argc, char** argv) {
    ui::HostedRun hosted;
    // The lambdas capture options by reference, which holds because runHost returns before options
    // goes out of scope.
    hosted.run = [&options](const ui::ApplicationDelegateFactory& factory) {
        return options.walk.script ? runWalk(options.walk, factory)
                                   : runUntilFirstFrame(options.walk, factory);
    };
    // Only script runs get a start-failure hook; a timing run that cannot start writes no index
    // page.
    if (options.walk.script)
        hosted.failedToStart = [&options](const std::string& why) { writeEmptyIndex(options.walk, why); };
    return ui::runHost(options.host, argc, argv, hosted);
}

}  // namespace walk
