/*
 * Exercises the slide container that holds a top screen over optional left and right screens: how
 * it reads a screen's status from its frame, stacks the side views, reports moves to its screens,
 * and settles drags, flicks and taps. Each screen is a LoggedScreen that appends every delegate
 * call to one shared log, so a test can compare the exact order of calls. The Drawer fixture
 * installs a container as a window's root and clears the log once the window is idle. Tests then
 * drive the container directly or with simulated touches, and advance the manual clock so
 * animations finish before frames and statuses are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Content/NewsBaseViewController.h"
#include "Foundation/ManualClock.h"
#include "UIKit/Application.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Screen.h"
#include "UIKit/Window.h"
#include "Unreached/HXSlideController.h"
#include "support/ViewDumpFixture.h"

namespace {

using namespace UIViewControllerHXSlideStatus;
using ui::Point;
using ui::testing::passTime;
using ui::testing::touchDown;
using ui::testing::touchMove;
using ui::testing::touchUp;

using Log = std::vector<std::string>;

// A screen that writes the container's calls into a shared log as "screen.call(argument)".
class LoggedScreen : public HXViewController, public HXSlideControllerDelegate {
public:
    // Keeps a raw pointer to the log. The fixture owns the log and declares it before the screens,
    // so the log is destroyed after them.
    LoggedScreen(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    void slideControllerWillChangeTopViewController(HXViewController& controller) override {
        note("willChange", controller);
    }
    void slideControllerDidSlideViewController(HXViewController& controller, HXSlideStatus status) override {
        // The status is written as its number, so an entry reads like "left.didSlide(top,2)".
        log_->push_back(name_ + ".didSlide(" + nameOf(controller) + "," + std::to_string(status) + ")");
    }
    void slideControllerDidShowViewController(HXViewController& controller) override {
        note("didShow", controller);
    }
    void slideControllerDidHideViewController(HXViewController& controller) override {
        note("didHide", controller);
    }
    const std::string& name() const { return name_; }

private:
    static std::string nameOf(HXViewController& controller) {
        // Controllers that are not LoggedScreens appear in the log as "?".
        auto* logged = dynamic_cast<LoggedScreen*>(&controller);
        return logged ? logged->name() : "?";
    }
    void note(const std::string& call, HXViewController& controller) {
        log_->push_back(name_ + "." + call + "(" + nameOf(controller) + ")");
    }
    std::string name_;
    Log* log_;
};

class Drawer : public ::testing::Test {
protected:
    Log log;
    std::shared_ptr<LoggedScreen> top = std::make_shared<LoggedScreen>("top", &log);
    std::shared_ptr<LoggedScreen> left = std::make_shared<LoggedScreen>("left", &log);
    std::shared_ptr<LoggedScreen> right = std::make_shared<LoggedScreen>("right", &log);
    ui::WindowPtr window;
    HXSlideControllerPtr drawer;

    // Takes ownership of the container, makes it the window's root and runs until idle so that
    // setup's own calls are finished. Clearing the log afterwards leaves only the calls that the
    // test itself causes.
    void show(HXSlideControllerPtr container) {
        drawer = std::move(container);
        window = ui::Window::create(ui::Screen::mainScreen().bounds());
        window->setRootViewController(drawer);
        window->makeKeyAndVisible();
        ns::testing::runUntilIdle();
        log.clear();
    }
    void showAll() { show(HXSlideController::initWithTopController(top, left, right)); }
    // In these tests this is 0 when centred, 232 when open on status 2, and 64 - 320 = -256 when
    // open on status 1.
    double topX() { return top->view()->frame().origin.x; }
    // The screens' views among the container's subviews, back to front.
    std::vector<std::string> screensBackToFront() {
        std::vector<std::string> names;
        // Subviews come back to front. A name is recorded only for a loaded screen whose view is
        // that subview, so any other subviews are skipped.
        for (const auto& view : drawer->view()->subviews())
            for (const auto& screen : {top, left, right})
                if (screen->isViewLoaded() && screen->view() == view) names.push_back(screen->name());
        return names;
    }
    // The top screen's status as statusForController reads it from the top frame against the
    // container's bounds.
    HXSlideStatus status() { return statusForController(*drawer, top); }

    // A drag on the top screen by `distance`, lifted at `speed` points per second (0: after holding still).
    void dragAndLift(double startX, double distance, double speed) {
        // A final step taking 1/1024 s makes the last measured velocity equal the requested speed.
        // At 1400 pt/s the flick covers 1400 / 1024, about 1.37 points.
        constexpr double kFlickTime = 1.0 / 1024;
        const double y = 300;
        const double flick = speed * kFlickTime;
        touchDown(Point{startX, y});
        passTime(0.25);
        // An 11-point step in the drag's direction starts the pan before the drag proper.
        touchMove(Point{startX + (distance < 0 ? -11 : 11), y});
        passTime(0.25);
        touchMove(Point{startX + distance - flick, y});
        // Holding still for a quarter second; with speed 0 the lift follows this pause, so the
        // lift has no flick.
        passTime(0.25);
        // The repeated move marks the flick's start, then the last step covers the flick distance
        // in kFlickTime. A speed opposite to the distance makes this last step go back toward the
        // start.
        if (speed != 0) {
            touchMove(Point{startX + distance - flick, y});
            passTime(kFlickTime);
            touchMove(Point{startX + distance, y});
        }
        touchUp(Point{startX + distance, y});
        ns::testing::advance(1);
    }
};

// A list screen that builds no list: only its way of asking the drawer to slide is used.
class BareList : public NewsBaseViewController {
public:
    // Calls HXViewController's viewDidLoad directly, which skips NewsBaseViewController's own
    // viewDidLoad.
    void viewDidLoad() override { HXViewController::viewDidLoad(); }
};

// goToChannel animates the list to status 2 with the left screen current. After an unanimated
// reset to 0, goToUser gives status 1 with the right screen current.
TEST_F(Drawer, AListOnTopSlidesRightToTheChannelsAndLeftToTheUser) {
    auto list = std::make_shared<BareList>();
    show(HXSlideController::initWithTopController(list, left, right));
    list->goToChannel();
    EXPECT_TRUE(drawer->isLayouting()) << "animated";
    ns::testing::advance(0.3);
    EXPECT_EQ(statusForController(*drawer, list), 2);
    EXPECT_EQ(drawer->currentController(), left);
    drawer->setStatus(0, list, false, false, nullptr);
    list->goToUser();
    ns::testing::advance(0.3);
    EXPECT_EQ(statusForController(*drawer, list), 1);
    EXPECT_EQ(drawer->currentController(), right);
}

// The cases pin how status is read from frame x. Exactly 0 gives 0, below 0 gives 1, above 0 gives
// 2. Frame x equal to bounds x - 320 gives 3, and equal to bounds x + 320 gives 4. With bounds x
// 10, -310 gives 3 and 330 gives 4, while 329 is still 2.
TEST(DrawerStatus, IsReadFromTheFrameAgainstZeroAndTheBounds) {
    auto receiver = std::make_shared<ui::ViewController>();
    auto screen = std::make_shared<ui::ViewController>();
    struct Case {
        double boundsX;
        double frameX;
        HXSlideStatus expected;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0, -0.5, 1},
        {0, 0.5, 2},
        {0, -320, 3},
        {0, 320, 4},
        // Bounds that do not start at 0: the first tests still compare with 0.
        {10, 5, 2},
        {10, -5, 1},
        {10, -310, 3},
        {10, 329, 2},
        {10, 330, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bounds x " << c.boundsX << ", frame x " << c.frameX);
        receiver->view()->setBounds({c.boundsX, 0, 320, 568});
        screen->view()->setFrame({c.frameX, 0, 320, 568});
        EXPECT_EQ(statusForController(*receiver, screen), c.expected);
    }
    // Status 1 pairs with 3 and 2 with 4. Status 0 counts as on no side, even against itself.
    EXPECT_FALSE(isStatusOnSameSideWithStatus(0, 0));
    EXPECT_TRUE(isStatusOnSameSideWithStatus(1, 3));
    EXPECT_TRUE(isStatusOnSameSideWithStatus(2, 4));
    EXPECT_FALSE(isStatusOnSameSideWithStatus(1, 2));
}

// Side views start behind the top with right in front of left. Status 1 keeps that order because
// right already shows. Status 3 is on the same side, so nothing restacks. Status 2 brings left in
// front of right.
TEST_F(Drawer, LaysOutTheSidesUnderTheTopAndRestacksThemBySide) {
    showAll();
    EXPECT_EQ(screensBackToFront(), (std::vector<std::string>{"left", "right", "top"}));
    EXPECT_EQ(drawer->currentController(), top);
    EXPECT_EQ(top->slideController(), drawer);
    EXPECT_EQ(drawer->attributeForController(top), (HXSlideAttribute{true, true, true, true}));
    EXPECT_EQ(drawer->attributeForController(left), HXSlideAttribute{});

    drawer->setTopControllerStatus(1);  // the right screen shows: in front of the left
    EXPECT_EQ(screensBackToFront(), (std::vector<std::string>{"left", "right", "top"}));
    drawer->setTopControllerStatus(3);  // same side: nothing moves
    EXPECT_EQ(screensBackToFront(), (std::vector<std::string>{"left", "right", "top"}));
    drawer->setTopControllerStatus(2);
    EXPECT_EQ(screensBackToFront(), (std::vector<std::string>{"right", "left", "top"}));

    // The top screen moved to 2 uncovers left, moved to 3 uncovers right, and at 0 uncovers
    // nothing.
    EXPECT_EQ(drawer->controllerBelow(top, 2), left);
    EXPECT_EQ(drawer->controllerBelow(top, 3), right);
    EXPECT_EQ(drawer->controllerBelow(top, 0), nullptr);
    EXPECT_EQ(drawer->controllerBelow(left, 1), nullptr) << "only the top screen uncovers anything";
    // Adding the same controller as observer a second time reports false; removing it then reports
    // true.
    EXPECT_TRUE(drawer->addObserverForController(left));
    EXPECT_FALSE(drawer->addObserverForController(left));
    EXPECT_TRUE(drawer->removeObserverForController(left));
}

TEST_F(Drawer, WithoutSidesOnlyTheTopIsShownAndAttributed) {
    show(HXSlideController::initWithTopController(top));
    EXPECT_EQ(screensBackToFront(), std::vector<std::string>{"top"});
    EXPECT_EQ(drawer->attributeForController(top), HXSlideController::defaultAttributeForTopController());
    EXPECT_EQ(drawer->attributeForController(left), HXSlideAttribute{}) << "none given: all NO";
    // The top screen's default still allows status 1; with no right screen nothing becomes current.
    drawer->slideToLeftAnimated(false);
    EXPECT_EQ(drawer->topControllerStatus(), 1);
    EXPECT_EQ(drawer->currentController(), nullptr);
    // At status 1 the top screen's right edge sits at 64, leaving a 64-point strip of it on
    // screen.
    EXPECT_DOUBLE_EQ(topX(), 64 - 320);
}

TEST_F(Drawer, MovesKeepTheStackAndTellTheScreensInOrder) {
    showAll();
    std::vector<std::string> order;
    // Unanimated, the completion runs inside the layout pass, before any delegate call reaches the
    // log.
    drawer->setStatus(2, top, false, false, [&] {
        order.push_back(drawer->isLayouting() ? "completion while layouting" : "completion");
        order.push_back("log " + std::to_string(log.size()));
    });
    EXPECT_EQ(order, (std::vector<std::string>{"completion while layouting", "log 0"}))
        << "without animation the caller's block runs before the delegate calls";
    EXPECT_FALSE(drawer->isLayouting());
    // On each move, didSlide goes to top, then right, then left. Then didShow or didHide goes to
    // the side screen that became current or stopped being current.
    EXPECT_EQ(log, (Log{"top.didSlide(top,2)", "right.didSlide(top,2)", "left.didSlide(top,2)",
                        "left.didShow(left)"}));
    // 232 = 320 - 88, so 88 points of the top screen stay visible on status 2.
    EXPECT_DOUBLE_EQ(topX(), 232);
    // The stack holds the top screen while it is off centre and is empty again once it returns to
    // 0.
    EXPECT_EQ(drawer->controllerStack(), (NSMutableArrayHXSlideStack::Stack{top}));
    EXPECT_EQ(drawer->currentController(), left);
    // Open from system 7: over the status bar's band, which hides.
    EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
    ns::testing::advance(0.3);
    // With the status bar hidden, the top frame grows 20 points upward: y is -20 and height is 568
    // + 20 = 588.
    EXPECT_EQ(top->view()->frame(), (ui::Rect{232, -20, 320, 588}));

    log.clear();
    // Animated, the current controller changes at once, but the delegate calls wait for the
    // animation, which is over within 0.25 s.
    drawer->setStatus(0, top, true, false, nullptr);
    EXPECT_TRUE(drawer->isLayouting());
    EXPECT_EQ(drawer->currentController(), top) << "known as soon as the animation starts";
    EXPECT_TRUE(log.empty());
    ns::testing::advance(0.25);
    EXPECT_FALSE(drawer->isLayouting());
    EXPECT_TRUE(drawer->controllerStack().empty());
    EXPECT_EQ(log, (Log{"top.didSlide(top,0)", "right.didSlide(top,0)", "left.didSlide(top,0)",
                        "left.didHide(left)"}));
    ns::testing::advance(0.3);
    EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
    EXPECT_EQ(top->view()->frame(), (ui::Rect{0, 0, 320, 568}));

    log.clear();
    // Two unanimated moves in a row each log their full sequence in turn, showing and then hiding
    // the right screen.
    drawer->setStatus(1, top, false, false, nullptr);
    drawer->setStatus(0, top, false, false, nullptr);
    EXPECT_EQ(log, (Log{"top.didSlide(top,1)", "right.didSlide(top,1)", "left.didSlide(top,1)",
                        "right.didShow(right)", "top.didSlide(top,0)", "right.didSlide(top,0)",
                        "left.didSlide(top,0)", "right.didHide(right)"}));

    // A side screen moved: the top status stays, nothing is current.
    drawer->setAttribute({true, false, false, false}, left);
    drawer->setStatus(1, left, false, false, nullptr);
    EXPECT_EQ(drawer->topControllerStatus(), 0);
    EXPECT_EQ(drawer->currentController(), nullptr);
}

TEST_F(Drawer, SlideOperationsNeedTheirSideAndAttributes) {
    show(HXSlideController::initWithTopController(top, left));
    bool called = false;
    // With no right screen, slideToLeft calls neither the completion nor the attribute function.
    drawer->slideToLeft([&](const HXViewControllerPtr&) { called = true; },
                        [&](HXSlideAttribute a) {
                            called = true;
                            return a;
                        },
                        false);
    EXPECT_FALSE(called) << "no right screen: nothing at all";
    EXPECT_EQ(drawer->topControllerStatus(), 0);

    drawer->slideToRightAnimated(false);
    ASSERT_EQ(status(), 2);
    // Compares a stable dump of the whole window with the stored "drawer-open" fixture.
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*window), "drawer-open"));
    // Full-screen layout pushes the top to 325, past the 320 width, so the status reads 4.
    drawer->setCurrentWantsFullScreenLayout(true);
    ns::testing::advance(0.11);
    EXPECT_EQ(status(), 4) << "hidden in 0.1 s";
    EXPECT_DOUBLE_EQ(topX(), 325);
    // slidePreviousBack animates even when asked not to, so status 0 is reached only after the
    // clock runs.
    drawer->slidePreviousBackAnimated(false);
    EXPECT_TRUE(drawer->isLayouting()) << "always animated";
    ns::testing::advance(0.3);
    EXPECT_EQ(status(), 0);

    // A new top screen without an attribute reads all NO: a request for 2 brings it to 0.
    auto other = std::make_shared<LoggedScreen>("other", &log);
    log.clear();
    // The old top gets willChange with itself as argument before anything else is logged, and its
    // view leaves the container.
    drawer->changeTopWith([&] { return other; }, nullptr, false);
    EXPECT_EQ(drawer->topController(), other);
    EXPECT_EQ(log.front(), "top.willChange(top)");
    EXPECT_EQ(top->view()->superview(), nullptr);
    EXPECT_EQ(drawer->attributeForController(other), HXSlideAttribute{});
    drawer->setStatus(2, other, false, false, nullptr);
    EXPECT_EQ(statusForController(*drawer, other), 0);
}

TEST_F(Drawer, ADragFollowsTheFingerWithEasingPastTheLimits) {
    showAll();
    // Past the open-right limit: 64 points beyond it, a 12-point step moves 12 / ceil(76 / 11.6) = 12 / 7.
    drawer->setStatus(2, top, false, false, nullptr);
    ns::testing::advance(0.3);
    // 232 + 64 = 296, which puts the top screen beyond the open limit before the drag.
    top->view()->setFrame(ui::RectOffset(top->view()->frame(), 64, 0));
    ASSERT_DOUBLE_EQ(topX(), 296);
    touchDown(Point{300, 300});
    passTime(0.05);
    touchMove(Point{312, 300});  // begins
    passTime(0.05);
    // The first step starts the pan and the step back returns to 296. The next 12-point step is
    // therefore measured alone from a known position.
    touchMove(Point{300, 300});  // back where it started: a step of nothing
    passTime(0.05);
    ASSERT_DOUBLE_EQ(topX(), 296);
    touchMove(Point{312, 300});
    EXPECT_NEAR(topX() - 296, 12.0 / 7, 1e-9);
    touchUp(Point{312, 300});
    ns::testing::advance(1);

    // Without leave to slide right, an elastic side follows 0.15625 of the finger; a stiff one stops.
    struct Case {
        bool elastic;
        double expected;
    };
    for (const Case& c : {Case{true, 12 * 0.15625}, Case{false, 0}}) {
        SCOPED_TRACE(c.elastic ? "elastic" : "stiff");
        drawer->setStatus(0, top, false, false, nullptr);
        ns::testing::advance(0.3);
        // The fourth field carries the case's elasticity. The elastic case expects 12 × 0.15625 =
        // 1.875 points.
        drawer->setAttribute({true, false, false, c.elastic}, top);
        touchDown(Point{100, 300});
        passTime(0.05);
        touchMove(Point{112, 300});
        passTime(0.05);
        touchMove(Point{100, 300});
        passTime(0.05);
        ASSERT_DOUBLE_EQ(topX(), 0);
        touchMove(Point{112, 300});
        EXPECT_NEAR(topX(), c.expected, 1e-9);
        touchUp(Point{112, 300});
        ns::testing::advance(1);
    }
}

TEST_F(Drawer, TheLiftDecidesTheStatusBySpeedAndDistance) {
    showAll();
    struct Case {
        double distance;
        double speed;
        HXSlideStatus expected;
    };
    // From the centre: slow or short by the 50-point rule; a flick by its direction and side.
    const Case cases[] = {
        {51, 0, 2},    {50, 0, 0},      {51, 1300, 2},  {-51, 0, 1},    {-50, 0, 0},
        {60, 1400, 2}, {-60, -1400, 1}, {60, -1400, 0}, {-60, 1400, 0},
    };
    // From the centre, 51 points opens and 50 stays centred. At 1300 pt/s, 51 still opens. At 1400
    // pt/s a flick in the drag's direction opens that side, and one against it ends centred even
    // after 60 points. Every lift clears the pan and the selected controller.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " pt at " << c.speed << " pt/s");
        drawer->setStatus(0, top, false, false, nullptr);
        ns::testing::advance(0.3);
        dragAndLift(160, c.distance, c.speed);
        EXPECT_EQ(status(), c.expected);
        EXPECT_FALSE(drawer->panValid());
        EXPECT_EQ(drawer->selectedController(), nullptr);
    }
}

// Open at 232, the drag starts at x 260 on the top screen's visible part. 49 points back keeps
// status 2 and 50 closes it, while from the centre 50 points is not enough to open.
TEST_F(Drawer, AnOpenDrawerDraggedBackLessThanFiftyPointsStaysOpen) {
    showAll();
    for (auto [back, expected] : {std::pair{-49.0, 2}, std::pair{-50.0, 0}}) {
        SCOPED_TRACE(back);
        drawer->setStatus(2, top, false, false, nullptr);
        ns::testing::advance(0.3);
        dragAndLift(260, back, 0);
        EXPECT_EQ(status(), expected);
    }
}

// The steps go 12 and 8 points across but 40 and 60 down, so no pan starts and the top stays at 0.
TEST_F(Drawer, AMostlyVerticalPanDoesNotOpenACentredDrawer) {
    showAll();
    touchDown(Point{100, 200});
    passTime(0.1);
    touchMove(Point{112, 240});
    passTime(0.1);
    touchMove(Point{120, 300});
    EXPECT_FALSE(drawer->panValid());
    EXPECT_DOUBLE_EQ(topX(), 0);
    touchUp(Point{120, 300});
}

// Status 1 leaves the top visible from 0 to 64, so x 30 closes and x 100 misses. Status 2 leaves
// 232 to 320 visible, so x 300 closes and x 200 misses.
TEST_F(Drawer, ATapOnTheVisibleStripClosesTheDrawer) {
    showAll();
    struct Case {
        HXSlideStatus open;
        double x;
        bool closes;
    };
    const Case cases[] = {{1, 30, true}, {1, 100, false}, {2, 300, true}, {2, 200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.open << ", x " << c.x);
        drawer->setStatus(c.open, top, false, false, nullptr);
        ns::testing::advance(0.3);
        ui::testing::tap(Point{c.x, 300});
        ns::testing::advance(0.5);
        EXPECT_EQ(status(), c.closes ? 0 : c.open);
    }
    drawer->setStatus(0, top, false, false, nullptr);
    ns::testing::advance(0.3);
    // When centred, a tap leaves the status at 0.
    ui::testing::tap(Point{100, 300});
    EXPECT_EQ(status(), 0);
}

}  // namespace
