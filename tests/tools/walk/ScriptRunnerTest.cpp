/*
 * Drives walk::ScriptRunner against a small window whose start button, when tapped, schedules a
 * label to appear one second later on the main run loop. Each test parses a script with
 * walk::parseScript, runs it, then checks the runner's snapshots and problems, the PNG and text
 * dumps written into a temporary directory, and the index.html that writeIndex builds from them.
 * Problems from parsing and from running share one list and carry the script line they came from.
 * A problem can also point at the snapshot that shows it. Later tests use the global app-command
 * registry and the component host, which a script reaches through its app and show commands.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/Clock.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/RunLoop.h"
#include "Render/Image.h"
#include "UIKit/Button.h"
#include "UIKit/Label.h"
#include "UIKit/PanGestureRecognizer.h"
#include "UIKit/Recorder.h"
#include "UIKit/Window.h"
#include "support/TempDir.h"
#include "tools/walk/IndexPage.h"
#include "tools/walk/ScriptRunner.h"

namespace {

using ui::Rect;

// Reads the whole file into a string; a file that cannot be opened gives an empty string, so any
// find on it returns npos.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A small screen: a start button that, once tapped, shows a second page a second later.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        walk.setReportsProblems(false);
        // The window is 320 by 568 points; snapshots come out at twice that in pixels, as the
        // first test checks.
        window = ui::Window::create(Rect{0, 0, 320, 568});
        window->setBackgroundColor(ui::Color::whiteColor());
        start = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
        start->setFrame(Rect{100, 400, 120, 44});
        start->setTitle("开始", ui::UIControlStateNormal);
        // Components 0.2 and 0.8 become 51 and 204 in an 8-bit pixel, the values the first test
        // reads back from the snapshot.
        start->setBackgroundColor(ui::Color(0.2, 0.5, 0.8));
        start->addTarget(
            {}, "start", [this](ui::Control&, ui::Event*) { startTapped(); },
            ui::UIControlEventTouchUpInside);
        window->addSubview(start);
        window->makeKeyAndVisible();
    }

    void startTapped() {
        ++taps;
        // The label is due one second ahead on the current clock, so it only appears once the walk
        // lets the main run loop run past that time; until then the window holds just the button.
        ns::RunLoop::main().schedule(ns::currentClock().now() + 1.0, [this] {
            auto page = std::make_shared<ui::Label>(Rect{20, 100, 280, 40});
            page->setText("第二页");
            window->addSubview(page);
        });
    }

    // Declared before walk because members initialise in declaration order, so the directory
    // exists when the runner is built from its path.
    testing_support::TempDir out;
    walk::ScriptRunner walk{out.path()};
    ui::WindowPtr window;
    std::shared_ptr<ui::Button> start;
    // Counts taps that reached the button, so a test can tell a tap that hit it from one that
    // missed.
    int taps = 0;
};

TEST_F(ScriptRunnerTest, WalksTheScreenAndWritesNumberedSnapshotsDumpsAndTheIndex) {
    // Dumps share the snapshots' numbering: a dump takes the number of the latest snapshot, 00
    // before any, so 'dump before' writes 00-before.txt and 'dump second' after the second
    // snapshot writes 02-second.txt, which becomes that snapshot's dumpFile.
    bool clean =
        walk.run(walk::parseScript("dump before\n"
                                   "snapshot first\n"
                                   "tap \"开始\"\n"
                                   "wait-for \"第二页\" 5\n"
                                   "snapshot second\n"
                                   "dump second\n"));
    EXPECT_TRUE(clean);
    EXPECT_EQ(taps, 1);
    ASSERT_EQ(walk.snapshots().size(), 2u);
    EXPECT_EQ(walk.snapshots()[0].file, "01-first.png");
    EXPECT_EQ(walk.snapshots()[1].file, "02-second.png");
    EXPECT_EQ(walk.snapshots()[1].dumpFile, "02-second.txt");

    // The screen at its scale, as the screen shows it: the start button's blue at its centre.
    auto shot = ui::Image::imageWithContentsOfFile(out.file("02-second.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->bitmap().width(), 640);
    EXPECT_EQ(shot->bitmap().height(), 1136);
    // Point (160, 405) lies inside the button frame, x 100 to 220 and y 400 to 444, and scales by
    // 2 to pixel (320, 810).
    ui::RGBA blue = shot->bitmap().pixelAt(160 * 2, 405 * 2);
    EXPECT_EQ(blue.b, 204);
    EXPECT_EQ(blue.r, 51);

    EXPECT_NE(readFile(out.file("02-second.txt")).find("text=\"第二页\""), std::string::npos);
    // The dump taken before the tap must not contain the label's text.
    EXPECT_EQ(readFile(out.file("00-before.txt")).find("第二页"), std::string::npos);

    ASSERT_TRUE(walk.writeIndex());
    std::string index = readFile(out.file("index.html"));
    auto first = index.find("<img src=\"01-first.png\"");
    auto second = index.find("<img src=\"02-second.png\"");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    // Images appear in snapshot order.
    EXPECT_LT(first, second);
    EXPECT_NE(index.find("02 second"), std::string::npos);
    EXPECT_NE(index.find("href=\"02-second.txt\""), std::string::npos);
    EXPECT_NE(index.find("href=\"00-before.txt\""), std::string::npos);
    // A walk with no problems writes no Problems section.
    EXPECT_EQ(index.find("Problems"), std::string::npos);
}

TEST_F(ScriptRunnerTest, ProblemsNameTheirLineAndTheWalkGoesOn) {
    const double started = ns::currentClock().now();
    // The tapped text is never on screen, the second line is not a command, and the label never
    // appears because nothing taps the button; the walk still reaches the snapshot.
    bool clean =
        walk.run(walk::parseScript("tap \"没有<b>\"\n"
                                   "jump\n"
                                   "wait-for \"第二页\" 3\n"
                                   "snapshot still_first\n"));
    EXPECT_FALSE(clean);
    ASSERT_EQ(walk.problems().size(), 3u);
    // The script's own problems come first, then those of the run in line order.
    EXPECT_EQ(walk.problems()[0].description(), "line 2: unknown command 'jump'");
    // The tap names no timeout, so it waits the default of 10 s that its message reports.
    EXPECT_EQ(walk.problems()[1].description(), "line 1: no visible view showed \"没有<b>\" within 10 s");
    EXPECT_EQ(walk.problems()[2].description(), "line 3: no visible view showed \"第二页\" within 3 s");
    // The wait-for gave the app its whole timeout on the run loop's clock.
    EXPECT_GE(ns::currentClock().now() - started, 3.0);
    ASSERT_EQ(walk.snapshots().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(out.file("01-still_first.png")));

    ASSERT_TRUE(walk.writeIndex());
    std::string index = readFile(out.file("index.html"));
    // Descriptions are HTML-escaped in the index, so the quotes and angle brackets of the tapped
    // text appear as entities and no raw <b> tag reaches the page.
    EXPECT_NE(index.find("line 1: no visible view showed &quot;没有&lt;b&gt;&quot;"), std::string::npos);
    EXPECT_EQ(index.find("<b>"), std::string::npos);
}

// Steps wait for the state they need, not for a time: a tap waits for what it taps, a snapshot for what it is
// named for, and a snapshot whose state never comes is a problem shown beside it.
TEST_F(ScriptRunnerTest, StepsWaitForTheStateTheyNeedAndSnapshotsCheckIt) {
    const double started = ns::currentClock().now();
    bool clean =
        walk.run(walk::parseScript("tap \"开始\"\n"
                                   "snapshot second \"第二页\" \"开始\"\n"
                                   "tap \"开始\"\n"
                                   "wait-gone \"开始\" 1\n"
                                   "snapshot third live \"第三页\"\n"
                                   "snapshot fourth\n"));
    EXPECT_FALSE(clean);
    // The second tap also reaches the button, which stays on screen; that is why the wait-gone on
    // its title fails.
    EXPECT_EQ(taps, 2);
    // The check waited for the page the tap brings a second later, and not much longer.
    const double took = ns::currentClock().now() - started;
    // The lower bound adds the 1 s until the label appears, the 1 s wait-gone timeout and 10 s for
    // the third snapshot's check that never succeeds; the upper bound leaves 3 s of slack.
    EXPECT_GE(took, 1.0 + 1 + 10);
    EXPECT_LT(took, 1.0 + 1 + 10 + 3);
    ASSERT_EQ(walk.snapshots().size(), 3u);
    // Snapshots are numbered 01-second, 02-third and 03-fourth; only the one marked live carries
    // the flag.
    EXPECT_FALSE(walk.snapshots()[0].live);
    EXPECT_TRUE(walk.snapshots()[1].live);
    ASSERT_EQ(walk.problems().size(), 2u);
    EXPECT_EQ(walk.problems()[0].description(), "line 4: a visible view still showed \"开始\" after 1 s");
    EXPECT_EQ(walk.problems()[1].description(), "line 5: the snapshot third does not show \"第三页\"");
    EXPECT_EQ(walk.problems()[0].snapshot, 2) << "a failed step shows in the next snapshot";
    // The failed check of the third snapshot is attached to that snapshot itself, number 2.
    EXPECT_EQ(walk.problems()[1].snapshot, 2);

    ASSERT_TRUE(walk.writeIndex());
    const std::string index = readFile(out.file("index.html"));
    // A live snapshot's image has class live, and its problems sit between its image and the next
    // snapshot's.
    const auto third = index.find("<img src=\"02-third.png\" class=\"live\"");
    const auto beside = index.find("the snapshot third does not show");
    const auto fourth = index.find("<img src=\"03-fourth.png\" alt");
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(third, beside);
    EXPECT_LT(beside, fourth);
    EXPECT_NE(index.find("<img src=\"01-second.png\" alt"), std::string::npos);
}

TEST_F(ScriptRunnerTest, WaitLetsTheAppRunThatLong) {
    // 160 422 is the button's centre; after 0.5 s the label due 1 s after the tap is not there
    // yet.
    walk.run(walk::parseScript("tap 160 422\nwait 0.5\n"));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(window->subviews().size(), 1u);
    // A second run on the same runner adds 0.6 s, so 0.5 + 0.6 = 1.1 s is past the 1 s delay and
    // the label joins the button.
    walk.run(walk::parseScript("wait 0.6\n"));
    EXPECT_EQ(window->subviews().size(), 2u);
    // Both runs leave the problem list empty.
    EXPECT_TRUE(walk.problems().empty());
}

TEST_F(ScriptRunnerTest, SwipeBackDragsRightwardsFromTheLeftEdge) {
    ui::Point began, ended;
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    // The pan's start point is taken as its location minus its translation when it begins.
    pan->addTarget({}, "pan", [&](ui::GestureRecognizer& g) {
        auto& recogniser = static_cast<ui::PanGestureRecognizer&>(g);
        if (g.state() == ui::UIGestureRecognizerStateBegan)
            began = ui::Point{g.locationInView(window.get()).x - recogniser.translationInView(window.get()).x,
                              g.locationInView(window.get()).y};
        if (g.state() == ui::UIGestureRecognizerStateEnded) ended = g.locationInView(window.get());
    });
    window->addGestureRecognizer(pan);

    // swipe-back with a height drags at that y from near the left edge rightwards, so the start is
    // under 20 and the end past 200.
    walk.run(walk::parseScript("swipe-back 300\n"));
    EXPECT_LT(began.x, 20);
    EXPECT_EQ(began.y, 300);
    EXPECT_GT(ended.x, 200);
    EXPECT_EQ(ended.y, 300);
}

TEST_F(ScriptRunnerTest, AStopRequestEndsTheWalkBeforeTheNextLine) {
    std::atomic<bool> stop{false};
    walk::ScriptRunner stoppable(out.path(), &stop);
    stoppable.setReportsProblems(false);
    stoppable.runCommand(walk::parseScript("snapshot one").commands[0]);
    stop = true;
    stoppable.run(walk::parseScript("snapshot two\nsnapshot three\n"));
    EXPECT_EQ(stoppable.snapshots().size(), 1u);
    ASSERT_EQ(stoppable.problems().size(), 1u);
    EXPECT_EQ(stoppable.problems()[0].line, 1);
}

TEST_F(ScriptRunnerTest, AppCommandsRunWhatTheBinaryRegisteredAndComposedMailIsShownAsText) {
    std::vector<std::string> heard;
    // A handler gets the quoted texts and returns nullopt on success or a message that becomes the
    // problem for its line.
    walk::registerAppScriptCommand(
        "walk-test", [&](const std::vector<std::string>& texts) -> std::optional<std::string> {
            heard = texts;
            // The mail is recorded with isHTML true, yet the index shows its body escaped as text.
            ui::record("mail", "春晓",
                       {{"subject", "春晓"}, {"body", "<a href=\"x\">x</a>"}, {"isHTML", true}});
            return std::nullopt;
        });
    walk::registerAppScriptCommand("walk-test-fails",
                                   [](const std::vector<std::string>&) -> std::optional<std::string> {
                                       return std::string("nothing to do");
                                   });
    EXPECT_FALSE(
        walk.run(walk::parseScript("app walk-test \"a\" \"b\"\napp walk-test-fails\napp unknown\n")));
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(walk.problems().size(), 2u);
    EXPECT_EQ(walk.problems()[0].description(), "line 2: nothing to do");
    EXPECT_EQ(walk.problems()[1].description(), "line 3: the app has no command 'unknown'");
    ASSERT_TRUE(walk.writeIndex());
    const std::string index = readFile(out.file("index.html"));
    EXPECT_NE(index.find("E-mails composed"), std::string::npos);
    EXPECT_NE(index.find("Subject: 春晓"), std::string::npos);
    EXPECT_NE(index.find("&lt;a href=&quot;x&quot;&gt;x&lt;/a&gt;"), std::string::npos) << "shown as text";
    EXPECT_NE(index.find("line 2: nothing to do"), std::string::npos);
}

TEST_F(ScriptRunnerTest, ShowAsksTheComponentHostAndReportsWhatItCannotShow) {
    std::vector<std::string> asked;
    // The host returns whether it could show the named component; a false return becomes a problem
    // for that line.
    walk::setComponentHost([&](const std::string& name) {
        asked.push_back(name);
        return name == "drawer";
    });
    bool clean = walk.run(walk::parseScript("show \"drawer\"\nshow \"nothing\"\n"));
    EXPECT_FALSE(clean);
    EXPECT_EQ(asked, (std::vector<std::string>{"drawer", "nothing"}));
    ASSERT_EQ(walk.problems().size(), 1u);
    EXPECT_EQ(walk.problems()[0].description(), "line 2: show: no component named \"nothing\"");

    // With no host set, show fails with a message of its own.
    walk::setComponentHost(nullptr);
    walk::ScriptRunner plain{out.path()};
    plain.setReportsProblems(false);
    EXPECT_FALSE(plain.run(walk::parseScript("show \"drawer\"\n")));
    EXPECT_EQ(plain.problems()[0].description(), "line 1: show: this binary hosts no components");
    // An unquoted name is a parse problem rather than a run problem.
    EXPECT_EQ(walk::parseScript("show drawer").problems.size(), 1u) << "the name is a quoted text";
}

TEST_F(ScriptRunnerTest, ASecondWalksSnapshotsJoinTheIndexUnderTheirHeading) {
    walk.run(walk::parseScript("snapshot first\n"));
    ASSERT_TRUE(walk.writeIndex());
    const std::vector<walk::WalkSnapshot> others = {
        {1, "drawer-closed", "01-drawer-closed.png", "01-drawer-closed.txt"}};
    // The section renders its files under the given directory name and is inserted before </body>,
    // after the walk's own snapshots.
    ASSERT_TRUE(walk::addSectionToIndexPage(out.file("index.html"),
                                            walk::renderSnapshotSection("Components", "components", others)));
    std::string index = readFile(out.file("index.html"));
    const auto own = index.find("<img src=\"01-first.png\"");
    const auto heading = index.find("<h2>Components</h2>");
    const auto added = index.find("<img src=\"components/01-drawer-closed.png\"");
    ASSERT_NE(heading, std::string::npos);
    EXPECT_LT(own, heading);
    EXPECT_LT(heading, added);
    EXPECT_NE(index.find("href=\"components/01-drawer-closed.txt\""), std::string::npos);
    EXPECT_LT(added, index.find("</body>"));
    // Adding to a page that does not exist returns false.
    EXPECT_FALSE(walk::addSectionToIndexPage(out.file("missing.html"), "<p></p>"));
}

}  // namespace
