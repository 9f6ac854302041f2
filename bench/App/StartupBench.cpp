// Cold start of the whole app process until it has drawn the study-material list from its store, with no
// network, beside a bare process that only sets up the fonts and opens SQLite (startup_baseline).
//
// Once, before timing: the demo server starts in process, the app runs a short walk against it on a fresh
// sandbox (past the introduction, until the study list shows), so the store holds the list and the install is
// no longer new. Each timed run then starts the app on that sandbox with the API address pointing at a closed
// port, and the app exits after the first frame that shows the list's first card
// (--exit-after-first-frame --first-frame-shows TEXT; DQ_BENCH_LIST_TEXT names another text). The app is run
// by dq-walk, the walk program, which hosts the app's delegate and every library as the app binary does and
// adds the walk and the first-frame exit.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/FileManager.h"
#include "tools/demo-server/DemoServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The first card of the sample study list.
constexpr const char* kDefaultListText = "你好，最近怎么样？";
// Nothing listens on the discard port of loopback: every request is refused at once.
constexpr const char* kOfflineBaseURL = "http://127.0.0.1:9/";

std::string listText() {
    const char* text = std::getenv("DQ_BENCH_LIST_TEXT");
    return text && *text ? text : kDefaultListText;
}

// Runs a program to its end; answers its exit status, or -1 when it could not run or did not exit normally.
int run(const std::vector<std::string>& arguments, bool quiet) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct PreparedSandbox {
    std::string root;
    std::string home;
    std::string offlineSettings;
    std::string error;  // why timing cannot happen; empty when ready

    ~PreparedSandbox() {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
};

void prepare(PreparedSandbox& p) {
    char pattern[] = "/tmp/dq-startup-XXXXXX";
    if (!mkdtemp(pattern)) {
        p.error = "cannot make a temporary folder";
        return;
    }
    p.root = pattern;
    p.home = p.root + "/home";
    p.offlineSettings = p.root + "/offline.json";

    auto key = demo::cipherKeyFromSettings(std::string(DQ_BUNDLE_DIR) + "/settings.json");
    if (!key) {
        p.error = "no request cipher key in the bundle's settings";
        return;
    }
    demo::DemoServer::Options options;
    options.contentDir = DQ_DEMO_CONTENT_DIR;
    options.mediaDir = DQ_DEMO_MEDIA_DIR;
    options.cipherKey = *key;
    demo::DemoServer server(options);
    if (!server.start()) {
        p.error = "the demo server did not start";
        return;
    }
    const std::string online = p.root + "/online.json";
    ns::writeToFile(std::string_view(R"({"api": {"baseURL": "http://127.0.0.1:)" +
                                     std::to_string(server.port()) + "/\"}}"),
                    online);
    ns::writeToFile(std::string_view(std::string(R"({"api": {"baseURL": ")") + kOfflineBaseURL + "\"}}"),
                    p.offlineSettings);
    // Through the introduction's pages to its start button on the last one, then until the list has come from
    // the server and been stored.
    const std::string walk = p.root + "/warmup.script";
    const std::string page = "drag 290 300 30 300 0.25\nwait 0.6\n";
    ns::writeToFile(std::string_view("wait 1\n" + page + page + "tap 160 545\nwait-for \"" + listText() +
                                     "\" 20\nwait 2\n"),
                    walk);

    int status = run({DQ_WALK_EXECUTABLE, "--home", p.home, "--settings", online, "--script", walk, "--out",
                      p.root + "/warmup"},
                     false);
    server.stop();
    if (status != 0)
        p.error = "the warm-up walk did not reach the study list (exit " + std::to_string(status) +
                  "); see the messages above";
}

const PreparedSandbox& sandbox() {
    static PreparedSandbox prepared = [] {
        PreparedSandbox p;
        prepare(p);
        return p;
    }();
    return prepared;
}

void timeRuns(benchmark::State& state, const std::vector<std::string>& command, const std::string& what) {
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        int status = run(command, true);
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        if (status != 0) {
            std::string error = what + " exited with " + std::to_string(status);
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(elapsed.count());
    }
}

void BM_AppColdStartToStudyList(benchmark::State& state) {
    const PreparedSandbox& p = sandbox();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    timeRuns(state,
             {DQ_WALK_EXECUTABLE, "--home", p.home, "--settings", p.offlineSettings,
              "--exit-after-first-frame", "--first-frame-shows", listText(), "--first-frame-timeout", "10"},
             "the app");
}
BENCHMARK(BM_AppColdStartToStudyList)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_BareFontsAndSQLite(benchmark::State& state) {
    timeRuns(state, {DQ_BASELINE_EXECUTABLE, DQ_BUNDLE_DIR}, "the baseline");
}
BENCHMARK(BM_BareFontsAndSQLite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
