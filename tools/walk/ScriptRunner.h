#pragma once
// Runs a walk script against the launched app through the platform's touch hooks, on whatever clock the run
// loop reads (the real one in the walk program, a manual one in tests). Main thread, outside run-loop
// callbacks.
//
// A command that cannot do its work (a text no visible view shows, a wait-for that runs out, a file that
// cannot be written) is reported with its line and the walk goes on, so a walk over screens still being built
// writes every screen it reaches.

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Script.h"

namespace walk {

struct WalkSnapshot {
    int number = 0;        // 1, 2, ...
    std::string name;      // as the script gave it
    std::string file;      // "01-name.png", inside the output folder
    std::string dumpFile;  // "01-name.txt" once a dump follows it, else empty
    bool live = false;     // the picture follows the real clock: it differs from run to run
};

// Runs the app on the run loop's clock until `condition` holds, for at most `seconds` (and no longer once
// `stop` answers true). Answers whether the condition held. For the app's script commands that wait for a
// state (a request pending, a screen showing) before they act.
bool runAppUntil(const std::function<bool()>& condition, double seconds,
                 const std::function<bool()>& stop = {});

// A command of the app's binary for its walks ("app NAME ..."): the app's own screens and stand-ins reached
// without the walk knowing them. Answers a problem to report, or none.
using AppScriptCommand = std::function<std::optional<std::string>(const std::vector<std::string>& texts)>;
// Registers the command under its name for every runner (the program's main, before the walk runs).
void registerAppScriptCommand(const std::string& name, AppScriptCommand command);

// Something the app composed that the index page shows as text (an e-mail from the mail composer).
struct ComposedText {
    std::string title;
    std::string text;
};
// Shows a component by name in a plain window; NO for a name it does not know. Installed by a binary that
// hosts components (the demo's gallery walk), once, before its walk runs.
using ComponentHost = std::function<bool(const std::string& name)>;
void setComponentHost(ComponentHost host);

class ScriptRunner {
public:
    // `stopFlag`, when given, ends the walk as requestStop does once it turns true (the host's termination
    // signals).
    explicit ScriptRunner(std::string outputFolder, const std::atomic<bool>* stopFlag = nullptr);

    // Runs the commands in order and records the script's own problems first. Answers whether nothing went
    // wrong.
    bool run(const ParsedScript& script);
    void runCommand(const ScriptCommand& command);

    // Ends the walk after the current command (any thread: the host's signal handling).
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_ || (externalStop_ && *externalStop_); }

    // index.html: the snapshots in order with their names and dumps, then the problems.
    bool writeIndex();

    const std::vector<WalkSnapshot>& snapshots() const { return snapshots_; }
    const std::vector<ScriptProblem>& problems() const { return problems_; }
    const std::string& outputFolder() const { return outputFolder_; }

    // Reported on standard error as they happen, unless turned off (tests).
    void setReportsProblems(bool reports) { reportsProblems_ = reports; }

private:
    void problem(int line, std::string message);
    // Lets started animations (a pushed screen sliding in) and lists coming to rest finish, for at most a few
    // seconds.
    void settle();
    // Runs the app for `seconds`, in short steps so a stop request is heard.
    void pass(double seconds);
    void tapText(const ScriptCommand& command);
    void followLink(const ScriptCommand& command);
    void swipeBack(const ScriptCommand& command);
    void waitFor(const ScriptCommand& command);
    void waitGone(const ScriptCommand& command);
    void request(const ScriptCommand& command);
    void snapshot(const ScriptCommand& command);
    void dump(const ScriptCommand& command);
    void play(const ScriptCommand& command);
    void app(const ScriptCommand& command);
    void show(const ScriptCommand& command);

    std::string outputFolder_;
    const std::atomic<bool>* externalStop_ = nullptr;
    std::vector<WalkSnapshot> snapshots_;
    std::vector<std::string> looseDumps_;  // dumps taken before the first snapshot
    std::vector<ScriptProblem> problems_;
    std::size_t firstUnplaced_ = 0;  // the problems from here on show in no snapshot yet
    std::atomic<bool> stopRequested_{false};
    bool reportsProblems_ = true;
};

}  // namespace walk
