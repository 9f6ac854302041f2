/*
 * Runs a parsed walk script against the running app. Each command becomes synthetic touches,
 * keyboard and alert actions, clock advances, network requests, playback or screen captures. Time
 * moves through passTime in small steps, and most actions end in settle, which lets animations and
 * scrolling finish so the next touch lands on a still screen. The runner keeps the problems met
 * and the snapshots taken; firstUnplaced_ marks the first problem not yet tied to a snapshot, so a
 * failure shows in the next picture. run comes first, then writeIndex turns those lists, the sound
 * files and the recorded e-mails into index.html.
 */
#include "ScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>
#include <thread>

#include "Foundation/Bundle.h"
#include "Foundation/Clock.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/URL.h"
#include "IndexPage.h"
#include "Media/URLPlayer.h"
#include "Net/NetworkThread.h"
#include "Net/Reachability.h"
#include "Net/URLConnection.h"
#include "Net/URLRequest.h"
#include "UIKit/Application.h"
#include "UIKit/ImageDownloader.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Recorder.h"
#include "UIKit/Screen.h"
#include "UIKit/ScrollView.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewDump.h"
#include "UIKit/ViewFinder.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/WebView.h"

namespace walk {

namespace {

// Long enough for the app's slides and fades (0.25 - 0.4 s), short enough that a view animating for ever
// (a spinner) costs little.
constexpr double kSettleLimitSeconds = 2.0;
// The clock step of the waiting loops: at 0.05 s, a 10 s wait-for looks at the screen about 200
// times.
constexpr double kStepSeconds = 0.05;
// How long a snapshot waits for what is still arriving; a reply the server holds or a stream playing keeps
// the network busy for longer, and the picture is taken all the same.
constexpr double kQuietLimitSeconds = 3.0;
// The swipe-back gesture wants a quick flick from the very edge.
constexpr double kSwipeBackStartX = 6;
// The swipe-back drag makes ten moves over a quarter second.
constexpr double kSwipeBackSeconds = 0.25;
constexpr int kSwipeBackSteps = 10;

// %g keeps the shortest form: 10 prints as "10" and 1.5 as "1.5", so messages read "within 10 s".
std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// An address of the script, relative to the API's base (the demo server serves its media and its control
// paths beside the API).
std::optional<ns::URL> addressOf(const std::string& text) {
    // When the baseURL setting is missing or cannot be read as an address, the text is read as an
    // address on its own.
    const auto base =
        ns::URL::URLWithString(ns::Bundle::main().settings()["api"]["baseURL"].text().value_or(""));
    return base ? ns::URL::URLWithString(text, *base) : ns::URL::URLWithString(text);
}

// 3 gives "03"; numbers past 99 keep all their digits, so file name order follows snapshot order
// only up to 99.
std::string twoDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

// Whether a scroll view under `view` still moves after a lift (slowing down, bouncing back, snapping to a
// page).
bool scrolling(const ui::ViewPtr& view) {
    // Any scroll view in the subtree that is still decelerating counts; the search stops at the
    // first one found.
    if (auto scroller = std::dynamic_pointer_cast<ui::ScrollView>(view);
        scroller && scroller->isDecelerating())
        return true;
    for (const auto& sub : view->subviews())
        if (scrolling(sub)) return true;
    return false;
}

// Whether anything on screen still moves by itself: an animation, or a list coming to rest. A touch then
// would land on a moving screen (and a touch on a moving list only stops it).
bool moving() {
    if (ui::testing::animationsRunning()) return true;
    // Null window entries are skipped.
    for (const auto& window : ui::Application::sharedApplication().windows())
        if (window && scrolling(window)) return true;
    return false;
}

// Nothing on its way to the screen: no transfer under way, no picture downloading, nothing moving.
bool quiet() {
    const auto& pictures = ui::ImageDownloader::sharedDownloader();
    // All three must hold at once; runAppUntil keeps checking until they do or the quiet limit
    // passes.
    return net::detail::NetworkThread::shared().activeTransferCount() == 0 &&
           pictures.activeDownloadCount() == 0 && !moving();
}

// Truncates seconds × 60 and clamps the result to 2..60. The default 0.3 s gives 18 moves, 0.01 s
// gives 0 and so 2, and 5 s gives 300 and so 60.
int dragSteps(double seconds) {
    // One move per animation step, within reason.
    return std::clamp(static_cast<int>(seconds * 60), 2, 60);
}

// A function-local static, so it exists whenever a command is first registered; registering the
// same name again replaces the earlier command.
std::map<std::string, AppScriptCommand>& appScriptCommands() {
    static std::map<std::string, AppScriptCommand> commands;
    return commands;
}

// The e-mails the app composed during the walk, as the mail composer recorded them.
std::vector<ComposedText> composedMails() {
    std::vector<ComposedText> mails;
    // Each recorded mail effect becomes one entry, with the effect's summary as its heading.
    for (const auto& effect : ui::testing::recorded("mail")) {
        std::string recipients;
        if (const auto* list = effect.details["toRecipients"].array())
            for (const auto& each : *list)
                recipients += (recipients.empty() ? "" : ", ") + each.text().value_or("");
        std::string text = "To: " + (recipients.empty() ? std::string("(none)") : recipients) + "\n";
        text += "Subject: " + effect.details["subject"].text().value_or("") + "\n";
        text += std::string("HTML: ") + (effect.details["isHTML"].boolValue() ? "yes" : "no") + "\n\n";
        text += effect.details["body"].text().value_or("");
        mails.push_back({effect.summary, std::move(text)});
    }
    return mails;
}

}  // namespace

// Runs pending work, then alternates a look at the condition with a clock step of at most 0.05 s,
// shortened so time never passes the deadline. The condition gets one last look once the deadline
// is reached, so a timeout of 0 still checks once. Returns false when stopped or out of time. The
// stop check comes first, so a stop already requested skips even the first look.
bool runAppUntil(const std::function<bool()>& condition, double seconds, const std::function<bool()>& stop) {
    ns::Clock& clock = ns::currentClock();
    const double deadline = clock.now() + seconds;
    ns::testing::runUntilIdle();
    while (!(stop && stop())) {
        if (condition()) return true;
        if (clock.now() >= deadline) break;
        ui::testing::passTime(std::min(kStepSeconds, std::max(0.0, deadline - clock.now())));
    }
    return false;
}

void registerAppScriptCommand(const std::string& name, AppScriptCommand command) {
    // Replaces any command already registered under that name.
    appScriptCommands()[name] = std::move(command);
}

ScriptRunner::ScriptRunner(std::string outputFolder, const std::atomic<bool>* stopFlag)
    : outputFolder_(std::move(outputFolder)), externalStop_(stopFlag) {}

void ScriptRunner::problem(int line, std::string message) {
    ScriptProblem entry{line, std::move(message)};
    // Printed as it happens when the runner reports problems, and stored either way for the index.
    if (reportsProblems_) std::fprintf(stderr, "walk: %s\n", entry.description().c_str());
    problems_.push_back(std::move(entry));
}

bool ScriptRunner::run(const ParsedScript& script) {
    // Parse problems come first, and firstUnplaced_ is set past them, so they stay at snapshot 0
    // and appear only in the page's closing list.
    for (const auto& entry : script.problems) problem(entry.line, entry.message);
    firstUnplaced_ = problems_.size();
    for (const auto& command : script.commands) {
        if (stopRequested()) {
            // A stop records one problem on the first line that was not run, and nothing after it
            // runs.
            problem(command.line, "the walk was stopped before this line");
            break;
        }
        runCommand(command);
    }
    // True only when nothing went wrong, parse problems included.
    return problems_.empty();
}

void ScriptRunner::runCommand(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
        case Kind::Tap:
            ui::testing::tap(command.from);
            settle();
            break;
        case Kind::TapText:
            tapText(command);
            break;
        case Kind::Drag:
            ui::testing::drag(command.from, command.to, command.seconds, dragSteps(command.seconds),
                              command.still ? std::optional<double>(0) : std::nullopt);
            settle();
            break;
        case Kind::SwipeBack:
            swipeBack(command);
            break;
        case Kind::Wait:
            pass(command.seconds);
            break;
        case Kind::WaitFor:
            waitFor(command);
            break;
        case Kind::WaitGone:
            waitGone(command);
            break;
        case Kind::Request:
            request(command);
            break;
        case Kind::Snapshot:
            snapshot(command);
            break;
        case Kind::Dump:
            dump(command);
            break;
        case Kind::Play:
            play(command);
            break;
        case Kind::Type:
            ui::testing::typeText(command.text);
            settle();
            break;
        case Kind::AlertButton:
            // The alert may still be on its way: its button shows once it is up.
            runAppUntil([&] { return ui::testing::findVisibleView(command.text).has_value(); },
                        kDefaultTapTextSeconds, [this] { return stopRequested(); });
            ui::testing::tapAlertButton(command.text);
            settle();
            break;
        case Kind::SheetButton:
            runAppUntil([&] { return ui::testing::findVisibleView(command.text).has_value(); },
                        kDefaultTapTextSeconds, [this] { return stopRequested(); });
            ui::testing::chooseActionSheetButton(command.text);
            settle();
            break;
        case Kind::Return:
            ui::testing::pressReturn();
            settle();
            break;
        case Kind::PickImage:
            ui::testing::pickImage();
            settle();
            break;
        case Kind::App:
            app(command);
            break;
        case Kind::Network:
            // on clears the forced status, so reachability goes back to the settings' own; off
            // forces NotReachable.
            if (command.on)
                net::testing::clearReachabilityStatus();
            else
                net::testing::setReachabilityStatus(net::NotReachable);
            settle();
            break;
        case Kind::Link:
            followLink(command);
            break;
        case Kind::Show:
            show(command);
            break;
    }
}

void ScriptRunner::app(const ScriptCommand& command) {
    auto& commands = appScriptCommands();
    auto found = commands.find(command.text);
    if (found == commands.end()) {
        problem(command.line, "the app has no command '" + command.text + "'");
        return;
    }
    // Pending work runs first, so the command sees the screen as the script left it.
    ns::testing::runUntilIdle();
    // A returned message becomes a problem; settle runs either way.
    if (auto trouble = found->second(command.texts)) problem(command.line, *trouble);
    settle();
}

namespace {

ComponentHost& installedComponentHost() {
    // Empty until setComponentHost is called; show reports an empty host as a problem.
    static ComponentHost host;
    return host;
}

}  // namespace

void setComponentHost(ComponentHost host) {
    installedComponentHost() = std::move(host);
}

void ScriptRunner::show(const ScriptCommand& command) {
    const ComponentHost& host = installedComponentHost();
    if (!host) {
        problem(command.line, "show: this binary hosts no components");
        return;
    }
    // The host returns false for a name it does not know.
    if (!host(command.text)) {
        problem(command.line, "show: no component named \"" + command.text + "\"");
        return;
    }
    settle();
}

// Moves time in chunks of up to 0.1 s, the last one shorter: wait 0.25 passes 0.1, 0.1 and 0.05. A
// stop request ends the wait between chunks.
void ScriptRunner::pass(double seconds) {
    double left = seconds;
    ns::testing::runUntilIdle();
    while (left > 0 && !stopRequested()) {
        double step = std::min(left, kStepSeconds * 2);
        ui::testing::passTime(step);
        left -= step;
    }
}

void ScriptRunner::settle() {
    ns::testing::runUntilIdle();
    double waited = 0;
    // Allows at most 2 s of steps; a screen still moving after that is left as it is without a
    // problem, so a spinner costs 40 steps per action.
    while (moving() && waited < kSettleLimitSeconds && !stopRequested()) {
        ui::testing::passTime(kStepSeconds);
        waited += kStepSeconds;
    }
}

void ScriptRunner::tapText(const ScriptCommand& command) {
    // A screen still loading shows what is tapped once it is ready.
    std::optional<ui::testing::ViewMatch> match;
    // The condition itself stores the match, so the point tapped is where the text was when it was
    // found.
    runAppUntil([&] { return (match = ui::testing::findVisibleView(command.text)).has_value(); },
                command.seconds, [this] { return stopRequested(); });
    if (!match) {
        // A stop is not a problem of this line.
        if (!stopRequested())
            problem(command.line, "no visible view showed \"" + command.text + "\" within " +
                                      seconds(command.seconds) + " s");
        return;
    }
    ui::testing::tap(match->screenPoint);
    settle();
}

namespace {

// The front-most web page on screen (visible windows, back to front; subviews in drawing order) that has a
// link of that text.
std::shared_ptr<ui::WebView> pageWithLink(const ui::ViewPtr& view, const std::string& text) {
    // A hidden or nearly transparent view hides its whole subtree from the search.
    if (!view || view->isHidden() || view->alpha() < 0.01) return nullptr;
    const auto& subviews = view->subviews();
    // Subviews later in drawing order are on top, so they are searched first. Children are
    // searched before the view itself, so a page nested inside another page wins.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto found = pageWithLink(*it, text)) return found;
    }
    auto page = std::dynamic_pointer_cast<ui::WebView>(view);
    if (!page) return nullptr;
    for (const auto& link : page->links())
        if (link.text == text) return page;
    return nullptr;
}

}  // namespace

void ScriptRunner::followLink(const ScriptCommand& command) {
    ns::testing::runUntilIdle();
    const auto windows = ui::Application::sharedApplication().windows();
    // Windows later in the list are in front, so the search starts from the end.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (auto page = pageWithLink(*window, command.text)) {
            ui::testing::tapLink(*page, command.text);
            settle();
            return;
        }
    }
    problem(command.line, "no visible page has a link \"" + command.text + "\"");
}

void ScriptRunner::swipeBack(const ScriptCommand& command) {
    ui::Rect screen = ui::Screen::mainScreen().bounds();
    double y = command.y.value_or(screen.midY());
    ui::Point from{kSwipeBackStartX, y};
    // The drag starts 6 points from the left edge and ends at 80% of the width. On a
    // 390-point-wide screen it runs from x 6 to x 312 at the same height.
    ui::Point to{screen.width() * 0.8, y};
    ui::testing::drag(from, to, kSwipeBackSeconds, kSwipeBackSteps);
    settle();
}

void ScriptRunner::waitFor(const ScriptCommand& command) {
    // Settles after success so the next step sees the finished screen.
    if (runAppUntil([&] { return ui::testing::findVisibleView(command.text).has_value(); }, command.seconds,
                    [this] { return stopRequested(); })) {
        settle();
        return;
    }
    if (!stopRequested())
        problem(command.line,
                "no visible view showed \"" + command.text + "\" within " + seconds(command.seconds) + " s");
}

void ScriptRunner::waitGone(const ScriptCommand& command) {
    if (runAppUntil([&] { return !ui::testing::findVisibleView(command.text).has_value(); }, command.seconds,
                    [this] { return stopRequested(); })) {
        settle();
        return;
    }
    if (!stopRequested())
        problem(command.line, "a visible view still showed \"" + command.text + "\" after " +
                                  seconds(command.seconds) + " s");
}

void ScriptRunner::request(const ScriptCommand& command) {
    const auto url = addressOf(command.text);
    if (!url) {
        problem(command.line, "\"" + command.text + "\" is no address");
        return;
    }
    // A blocking load belongs off main: the app goes on running while it is under way.
    net::URLRequest request(url->absoluteString());
    // The command's seconds also serve as the request's own timeout.
    request.setTimeoutInterval(command.seconds);
    auto answer = std::async(std::launch::async,
                             [request] { return net::URLConnection::sendSynchronousRequest(request); });
    const auto ready = [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    // The app runs one second longer than the request timeout, leaving room for the request to
    // report its own timeout. If there is still no answer (after a stop, or at the deadline), the
    // wait below blocks until one comes.
    runAppUntil(ready, command.seconds + 1, [this] { return stopRequested(); });
    if (!ready()) answer.wait();
    const auto result = answer.get();
    // Any status outside 200 to 299 fails: 204 / 100 is 2 and passes, while 404 gives 4 and fails.
    if (result.error || result.statusCode() / 100 != 2)
        problem(command.line, "the request \"" + command.text + "\" failed (status " +
                                  std::to_string(result.statusCode()) + ")");
    settle();
}

void ScriptRunner::snapshot(const ScriptCommand& command) {
    // Numbered from the snapshots recorded so far, counting from 1.
    int number = static_cast<int>(snapshots_.size()) + 1;
    // The steps before that went wrong show in this picture.
    for (std::size_t i = firstUnplaced_; i < problems_.size(); ++i) problems_[i].snapshot = number;
    // The state the snapshot is named for, before the picture is taken.
    std::vector<std::string> missing;
    runAppUntil(
        [&] {
            // Cleared on each look, so after the wait it holds only the texts missing at the last
            // look.
            missing.clear();
            for (const auto& text : command.texts)
                if (!ui::testing::findVisibleView(text)) missing.push_back(text);
            return missing.empty();
        },
        command.seconds, [this] { return stopRequested(); });
    for (const auto& text : missing) {
        problem(command.line, "the snapshot " + command.text + " does not show \"" + text + "\"");
        // Tagged directly, since firstUnplaced_ moves past these problems just below.
        problems_.back().snapshot = number;
    }
    // Problems from here on go to the next snapshot.
    firstUnplaced_ = problems_.size();
    // The pictures and pages still arriving land before the picture is taken.
    runAppUntil(quiet, kQuietLimitSeconds, [this] { return stopRequested(); });
    settle();
    WalkSnapshot shot{
        number, command.text, twoDigits(number) + "-" + command.text + ".png", {}, command.live};
    std::error_code error;
    // An existing folder is fine; a folder that cannot be made shows up as the write failing
    // below.
    std::filesystem::create_directories(outputFolder_, error);
    ui::Bitmap pixels = ui::snapshotScreen();
    // A failed write records no snapshot, so the picture gets no figure on the page.
    if (!pixels.writePNG(outputFolder_ + "/" + shot.file)) {
        problem(command.line, "cannot write " + outputFolder_ + "/" + shot.file);
        return;
    }
    snapshots_.push_back(std::move(shot));
}

void ScriptRunner::dump(const ScriptCommand& command) {
    settle();
    // Named after the latest snapshot, or 00 before any: after snapshot 03, dump tree gives
    // 03-tree.txt.
    int number = snapshots_.empty() ? 0 : snapshots_.back().number;
    std::string file = twoDigits(number) + "-" + command.text + ".txt";
    std::error_code error;
    std::filesystem::create_directories(outputFolder_, error);
    if (!ns::writeToFile(std::string_view(ui::dumpScreen()), outputFolder_ + "/" + file)) {
        problem(command.line, "cannot write " + outputFolder_ + "/" + file);
        return;
    }
    // A later dump after the same snapshot replaces the link in the index, though its file stays
    // in the folder.
    if (snapshots_.empty())
        looseDumps_.push_back(file);
    else
        snapshots_.back().dumpFile = file;
}

void ScriptRunner::play(const ScriptCommand& command) {
    const auto url = addressOf(command.text);
    if (!url) {
        problem(command.line, "\"" + command.text + "\" is no address");
        return;
    }
    auto player = media::URLPlayer::initWithURL(*url);
    // The item's address is the sender both observations filter on.
    const void* item = player->currentItem().get();
    // Empty while playing, true at the end, false on failure.
    std::optional<bool> ended;
    auto& center = ns::NotificationCenter::defaultCenter();
    const auto endObservation = center.observe(media::AVPlayerItemDidPlayToEndTimeNotification, item,
                                               [&](const ns::Notification&) { ended = true; });
    const auto failObservation = center.observe(media::AVPlayerItemFailedToPlayToEndTimeNotification, item,
                                                [&](const ns::Notification&) { ended = false; });
    player->play();
    ns::Clock& clock = ns::currentClock();
    const double deadline = clock.now() + command.seconds;
    ns::testing::runUntilIdle();
    while (!ended && !stopRequested() && clock.now() < deadline) {
        // Fetching and decoding run on threads of their own: let them keep up with the clock.
        ns::testing::spinUntil([&] { return ended.has_value(); }, 0.01);
        ui::testing::passTime(kStepSeconds);
    }
    // A stop while playing is not a problem.
    if (stopRequested() && !ended) return;
    if (!ended)
        problem(command.line,
                "\"" + command.text + "\" did not play to its end within " + seconds(command.seconds) + " s");
    else if (!*ended)
        problem(command.line, "\"" + command.text + "\" failed to play to its end");
}

bool ScriptRunner::writeIndex() {
    std::error_code error;
    std::filesystem::create_directories(outputFolder_, error);
    // What the file output wrote of played sound, when the settings send it into the output folder.
    std::vector<std::string> audio;
    // A missing audio folder sets the error code and leaves the list empty.
    for (const auto& entry : std::filesystem::directory_iterator(outputFolder_ + "/audio", error)) {
        // Only .wav files count, listed by paths relative to the page.
        if (entry.path().extension() == ".wav") audio.push_back("audio/" + entry.path().filename().string());
    }
    std::sort(audio.begin(), audio.end());
    std::string page = renderIndexPage(snapshots_, looseDumps_, problems_, galleryPictures(outputFolder_),
                                       audio, composedMails());
    return ns::writeToFile(std::string_view(page), outputFolder_ + "/index.html");
}

}  // namespace walk
