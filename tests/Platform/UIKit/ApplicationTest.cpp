/*
 * Drives the application object through launch, host state changes, incoming and outgoing URLs,
 * background tasks, push registration, remote control events, window stacking, the status bar and
 * the badge. The fixture's launch builds the chosen delegate with a pointer to its log; delegate
 * methods and NotificationLog append to that same log, so each expectation checks the exact order
 * of delegate calls and notifications. take() hands back and empties the log between steps. The
 * application state appears in the log as a number: 1 when launch finishes, 0 once active and 2 in
 * the background. The fixture's destructor clears any settings override a test installed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/RunLoop.h"
#include "UIKit/Application.h"
#include "UIKit/Event.h"
#include "UIKit/Recorder.h"
#include "UIKit/Screen.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/View.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

using ns::testing::advance;
using ns::testing::runUntilIdle;
using Log = std::vector<std::string>;

// Hears every notification named here and writes it into the log after the delegate's own lines.
class NotificationLog {
public:
    // One observer per name, each token kept so the destructor can remove exactly these observers.
    NotificationLog(Log* log, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            tokens_.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, nullptr, [log](const ns::Notification& n) { log->push_back(n.name); }));
        }
    }
    // Removing the observers keeps later notifications from writing into a log that no longer
    // exists.
    ~NotificationLog() {
        for (auto token : tokens_) ns::NotificationCenter::defaultCenter().removeObserver(token);
    }

private:
    std::vector<ns::NotificationCenter::ObserverToken> tokens_;
};

class LoggingDelegate : public ApplicationDelegate {
public:
    explicit LoggingDelegate(Log* log) : log_(log) {}
    // Logs whether the window already exists when launch finishes, and returns true to accept the
    // launch.
    bool didFinishLaunchingWithOptions(Application& app, const ns::Dictionary&) override {
        log_->push_back(std::string("didFinishLaunching window=") + (window() ? "set" : "none") +
                        " state=" + std::to_string(app.applicationState()));
        return true;
    }
    void applicationDidBecomeActive(Application& app) override {
        log_->push_back("didBecomeActive state=" + std::to_string(app.applicationState()));
    }
    void applicationWillResignActive(Application&) override { log_->push_back("willResignActive"); }
    void applicationDidEnterBackground(Application& app) override {
        log_->push_back("didEnterBackground state=" + std::to_string(app.applicationState()));
    }
    void applicationWillEnterForeground(Application&) override { log_->push_back("willEnterForeground"); }
    void applicationWillTerminate(Application&) override { log_->push_back("willTerminate"); }
    void applicationDidReceiveMemoryWarning(Application&) override { log_->push_back("memoryWarning"); }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const ns::Data& token) override {
        // Reads the first byte, so this expects a non-empty token.
        log_->push_back("token " + std::to_string(token.size()) + " bytes, first " +
                        std::to_string(token[0]));
    }
    void didFailToRegisterForRemoteNotificationsWithError(Application&, const ns::Error& error) override {
        log_->push_back("failed " + std::to_string(error.code()));
    }
    void remoteControlReceivedWithEvent(Event* event) override {
        log_->push_back("delegate remote " + std::to_string(event->subtype()));
    }

protected:
    Log* log_;
};

// Implements both URL callbacks, so tests can see which one the application picks.
class FullURLDelegate : public LoggingDelegate,
                        public ApplicationOpenURLDelegate,
                        public ApplicationHandleOpenURLDelegate {
public:
    using LoggingDelegate::LoggingDelegate;
    bool openURL(Application&, const std::string& url, const std::string& source, const ns::Value&) override {
        log_->push_back("openURL " + url + " from " + source);
        return true;
    }
    bool handleOpenURL(Application&, const std::string& url) override {
        log_->push_back("handleOpenURL " + url);
        return true;
    }
};

class PlainURLDelegate : public LoggingDelegate, public ApplicationHandleOpenURLDelegate {
public:
    using LoggingDelegate::LoggingDelegate;
    bool handleOpenURL(Application&, const std::string& url) override {
        log_->push_back("handleOpenURL " + url);
        // Answers false; the recorded handledURL entry carries that answer.
        return false;
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    // Clears any settings override so one test's settings do not leak into the next.
    ~ApplicationTest() override { ns::Bundle::setSettingsOverride(std::nullopt); }
    template <class Delegate = LoggingDelegate>
    std::shared_ptr<Application> launch(const ns::Dictionary& options = {}) {
        // The factory builds the delegate with a pointer to this fixture's log.
        return launchApplication([this] { return std::make_shared<Delegate>(&log); }, options);
    }
    Log take() {
        // Cleared after the move because a moved-from vector is only valid, not guaranteed empty.
        Log taken = std::move(log);
        log.clear();
        return taken;
    }

    Log log;
};

TEST_F(ApplicationTest, LaunchRunsInOnePassInOrder) {
    NotificationLog notes(
        &log, {UIApplicationDidFinishLaunchingNotification, UIApplicationDidBecomeActiveNotification});
    auto app = launch<FullURLDelegate>({{UIApplicationLaunchOptionsURLKey, "wx123://back"},
                                        {UIApplicationLaunchOptionsSourceApplicationKey, "com.tencent.xin"}});
    EXPECT_EQ(&Application::sharedApplication(), app.get());
    auto window = app->delegate()->window();
    ASSERT_NE(window, nullptr);
    // The delegate's window fills the main screen and stays hidden until something shows it.
    EXPECT_EQ(window->frame(), Screen::mainScreen().bounds());
    EXPECT_TRUE(window->isHidden());
    // Creating the application only queues launch; no delegate call or notification happens yet.
    EXPECT_TRUE(log.empty()) << "nothing before the run loop turns";

    // One pass delivers finishing launch and becoming active, each delegate call followed by its
    // notification.
    ns::RunLoop::main().runPass();
    EXPECT_EQ(take(),
              (Log{"didFinishLaunching window=set state=1", UIApplicationDidFinishLaunchingNotification,
                   "didBecomeActive state=0", UIApplicationDidBecomeActiveNotification}));
    runUntilIdle();
    // The URL from the launch options goes to the full callback, with its source, on a later pass.
    EXPECT_EQ(take(), Log{"openURL wx123://back from com.tencent.xin"});
    // The handled URL is also recorded, under handledURL.
    EXPECT_EQ(testing::recordedSummaries("handledURL"), Log{"wx123://back"});
}

TEST_F(ApplicationTest, HostTransitionsCallTheDelegateThenNotify) {
    launch();
    runUntilIdle();
    take();
    NotificationLog notes(
        &log, {UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
               UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification,
               UIApplicationDidReceiveMemoryWarningNotification, UIApplicationWillTerminateNotification});
    testing::enterBackground();
    // Entering the background a second time logs nothing.
    testing::enterBackground();  // already there: nothing
    // The delegate line always comes before its notification, and the state is already 2 when
    // did-enter-background runs.
    EXPECT_EQ(take(), (Log{"willResignActive", UIApplicationWillResignActiveNotification,
                           "didEnterBackground state=2", UIApplicationDidEnterBackgroundNotification}));
    testing::enterForeground();
    EXPECT_EQ(take(), (Log{"willEnterForeground", UIApplicationWillEnterForegroundNotification,
                           "didBecomeActive state=0", UIApplicationDidBecomeActiveNotification}));
    testing::memoryWarning();
    EXPECT_EQ(take(), (Log{"memoryWarning", UIApplicationDidReceiveMemoryWarningNotification}));
    testing::terminate();
    EXPECT_EQ(take(), (Log{"willTerminate", UIApplicationWillTerminateNotification}));
}

TEST_F(ApplicationTest, OpenURLInPrefersTheFullCallbackAndComesOnALaterPass) {
    launch<PlainURLDelegate>();
    runUntilIdle();
    take();
    // Delivery waits for a later pass, so nothing is logged inside the call.
    testing::openURL("sinaweibo://response", "com.sina.weibo");
    EXPECT_TRUE(log.empty());
    runUntilIdle();
    // Without the full callback the URL goes to handleOpenURL, and the source is not passed on.
    EXPECT_EQ(take(), Log{"handleOpenURL sinaweibo://response"});
    auto handled = testing::recorded("handledURL");
    ASSERT_EQ(handled.size(), 1u);
    // The recorded answer is the delegate's false.
    EXPECT_EQ(handled[0].details["answer"].boolean(), false);
}

TEST_F(ApplicationTest, OpenURLOutAnswersForKnownSchemesAndRecords) {
    struct Case {
        const char* url;
        bool expected;
    };
    // http, https in any case, mailto and tel are known and answer true; every other scheme, or a
    // string with none, answers false.
    const Case cases[] = {{"http://a.b/c", true}, {"HTTPS://a.b", true},    {"mailto:x@y.z", true},
                          {"tel:10086", true},    {"itms-apps://x", false}, {"weixin://", false},
                          {"no scheme", false}};
    Application& app = Application::sharedApplication();
    for (const auto& c : cases) {
        EXPECT_EQ(app.canOpenURL(c.url), c.expected) << c.url;
        EXPECT_EQ(app.openURL(c.url), c.expected) << c.url;
    }
    auto opened = testing::recordedSummaries("openURL");
    // Only openURL calls are recorded, one per case whatever the answer; canOpenURL adds none.
    ASSERT_EQ(opened.size(), std::size(cases));
    EXPECT_EQ(opened[0], "http://a.b/c");
}

TEST_F(ApplicationTest, BackgroundTaskExpiresWhenBackgroundTimeRunsOut) {
    ns::Bundle::setSettingsOverride(
        ns::Value(ns::Dictionary{{"platform", ns::Dictionary{{"backgroundTime", 10}}}}));
    launch();
    runUntilIdle();
    Application& app = Application::sharedApplication();
    int expired = 0;
    // The expiry handler of the first task ends that task itself.
    BackgroundTaskIdentifier first = app.beginBackgroundTask([&] {
        ++expired;
        app.endBackgroundTask(first);
    });
    BackgroundTaskIdentifier second = app.beginBackgroundTask([&] { ++expired; });
    // Task identifiers start at 1 and count up.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    advance(60);
    // Sixty seconds in the foreground expire nothing, since the limit only counts in the
    // background.
    EXPECT_EQ(expired, 0) << "no limit in the foreground";

    testing::enterBackground();
    advance(4);
    // Four of the 10 background seconds used leave 6.
    EXPECT_NEAR(app.backgroundTimeRemaining(), 6, 1e-3);
    app.endBackgroundTask(second);
    advance(10);
    // 14 seconds in the background is past the limit; the second task was already ended, so only
    // the first handler runs.
    EXPECT_EQ(expired, 1) << "only the task still open hears it";

    // Coming back in time cancels the expiry.
    testing::enterForeground();
    int late = 0;
    app.beginBackgroundTask([&] { ++late; });
    testing::enterBackground();
    advance(5);
    testing::enterForeground();
    advance(20);
    // Five background seconds do not reach the limit, and going back to the foreground stops the
    // count, so 20 more seconds expire nothing.
    EXPECT_EQ(late, 0);
}

TEST_F(ApplicationTest, RemoteNotificationRegistrationUsesTheConfiguredToken) {
    launch();
    runUntilIdle();
    take();
    ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{
        {"services", ns::Dictionary{{"push", ns::Dictionary{{"testToken", std::string(62, '0') + "ff"}}}}}}));
    Application::sharedApplication().registerForRemoteNotificationTypes(7);
    // The result is delivered on a later pass, not inside the registration call.
    EXPECT_TRUE(log.empty());
    runUntilIdle();
    EXPECT_EQ(take(), Log{"token 32 bytes, first 0"});

    // A null value, a non-hex string and a number each make registration fail with the same error
    // code.
    for (ns::Value token : {ns::Value::null(), ns::Value("not hex"), ns::Value(42)}) {
        ns::Bundle::setSettingsOverride(ns::Value(
            ns::Dictionary{{"services", ns::Dictionary{{"push", ns::Dictionary{{"testToken", token}}}}}}));
        Application::sharedApplication().registerForRemoteNotificationTypes(7);
        runUntilIdle();
        EXPECT_EQ(take(), Log{"failed 3010"}) << token.description();
    }
}

class RemoteControlView : public View {
public:
    explicit RemoteControlView(Log* log) : log_(log) {}
    bool canBecomeFirstResponder() const override { return true; }
    void remoteControlReceivedWithEvent(Event* event) override {
        log_->push_back("view remote " + std::to_string(event->subtype()));
        // Play/pause stops at the view; every other subtype also goes up the responder chain.
        if (event->subtype() != UIEventSubtypeRemoteControlTogglePlayPause)
            View::remoteControlReceivedWithEvent(event);
    }
    Log* log_;
};

TEST_F(ApplicationTest, RemoteControlEventsClimbTheResponderChain) {
    launch();
    runUntilIdle();
    take();
    Application& app = Application::sharedApplication();
    auto window = app.delegate()->window();
    window->makeKeyAndVisible();
    auto view = std::make_shared<RemoteControlView>(&log);
    window->addSubview(view);

    testing::sendRemoteControl(UIEventSubtypeRemoteControlPlay);
    // Until the application asks for remote control events they reach neither the view nor the
    // delegate.
    EXPECT_TRUE(log.empty()) << "ignored until the app asks for them";

    app.beginReceivingRemoteControlEvents();
    testing::sendRemoteControl(UIEventSubtypeRemoteControlPlay);
    // Play is subtype 100 in the log, delivered to the delegate.
    EXPECT_EQ(take(), Log{"delegate remote 100"}) << "no first responder: the application, then its delegate";

    ASSERT_TRUE(view->becomeFirstResponder());
    testing::sendRemoteControl(UIEventSubtypeRemoteControlTogglePlayPause);
    testing::sendRemoteControl(UIEventSubtypeRemoteControlNextTrack);
    // Play/pause (103) stops at the view; next track (104) reaches the view and then the delegate.
    EXPECT_EQ(take(), (Log{"view remote 103", "view remote 104", "delegate remote 104"}));
}

TEST_F(ApplicationTest, WindowsStackByLevelThenAppearanceAndPassTouchesThrough) {
    Application& app = Application::sharedApplication();
    auto main = Window::create(Rect(0, 0, 320, 568));
    auto alert = Window::create(Rect(0, 0, 320, 568));
    alert->setWindowLevel(UIWindowLevelAlert + 1);
    auto overlay = Window::create(Rect(0, 100, 320, 100));
    overlay->setWindowLevel(UIWindowLevelStatusBar + 1);
    auto later = Window::create(Rect(0, 0, 320, 568));
    // Created windows are not listed by the application until shown.
    EXPECT_TRUE(app.windows().empty()) << "hidden until shown";

    alert->setHidden(false);
    main->makeKeyAndVisible();
    overlay->setHidden(false);
    later->setHidden(false);
    // Ordered by level first, so the two normal windows come first in the order they were shown,
    // then the status-bar-level overlay, then the alert.
    EXPECT_EQ(app.windows(), (std::vector<WindowPtr>{main, later, overlay, alert}));
    EXPECT_EQ(app.keyWindow(), main);
    EXPECT_TRUE(main->isKeyWindow());

    auto button = View::create(Rect(10, 10, 50, 50));
    overlay->addSubview(button);
    // The alert window on top takes everything while it can.
    EXPECT_EQ(app.hitTestScreen(Point{20, 120}), alert);
    alert->setUserInteractionEnabled(false);
    // With the alert ignoring touches, (20, 120) falls in the overlay at y 100 to 200, which is
    // (20, 20) in the overlay's coordinates, inside the button's 10 to 60 square.
    EXPECT_EQ(app.hitTestScreen(Point{20, 120}), button) << "in the overlay's own coordinates";
    EXPECT_EQ(app.hitTestScreen(Point{20, 300}), later) << "outside the overlay";
    overlay->setHidden(true);
    // With the overlay hidden the point falls to the later normal window, above main.
    EXPECT_EQ(app.hitTestScreen(Point{20, 120}), later);
    later->setUserInteractionEnabled(false);
    EXPECT_EQ(app.hitTestScreen(Point{20, 120}), main);

    // Hidden again: released by the application, no longer key.
    std::weak_ptr<Window> weak = later;
    // Hiding drops the application's reference, so after the reset below nothing keeps the window
    // alive.
    later->setHidden(true);
    later.reset();
    EXPECT_TRUE(weak.expired());
    main->setHidden(true);
    // Hiding the key window leaves the application with no key window.
    EXPECT_EQ(app.keyWindow(), nullptr);
}

TEST_F(ApplicationTest, StatusBarAndBadge) {
    Application& app = Application::sharedApplication();
    EXPECT_EQ(app.statusBarFrame(), Rect(0, 0, 320, 20));
    // The application frame is the 568-point screen minus the 20-point status bar: 548 high,
    // starting at y 20.
    EXPECT_EQ(Screen::mainScreen().applicationFrame(), Rect(0, 20, 320, 548));
    app.setStatusBarHidden(true, UIStatusBarAnimationFade);
    EXPECT_EQ(app.statusBarFrame(), Rect());
    EXPECT_EQ(Screen::mainScreen().applicationFrame(), Rect(0, 0, 320, 568));
    // The screen mode is twice the 320-by-568 point size in pixels.
    EXPECT_EQ(Screen::mainScreen().currentMode().size, (Size{640, 1136}));

    app.setApplicationIconBadgeNumber(3);
    app.setApplicationIconBadgeNumber(-1);
    app.setApplicationIconBadgeNumber(0);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    // Every value set is recorded, the negative one included; the last, 0, is what reads back.
    EXPECT_EQ(testing::recordedSummaries("badge"), (Log{"3", "-1", "0"}));
}

}  // namespace
}  // namespace ui
