#pragma once
// The application: its delegate, state, windows, URLs in and out, background tasks, badge, remote
// notifications, remote-control events and the status bar. Main thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/ScheduledWork.h"
#include "Foundation/Value.h"
#include "Render/Geometry.h"
#include "UIKit/LocalNotification.h"
#include "UIKit/Responder.h"

namespace ui {

class Application;
class View;
class Window;
using WindowPtr = std::shared_ptr<Window>;

inline constexpr const char* UIApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* UIApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";
inline constexpr const char* UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* UIApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr const char* UIApplicationLaunchOptionsSourceApplicationKey =
    "UIApplicationLaunchOptionsSourceApplicationKey";
inline constexpr const char* UIApplicationLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";
inline constexpr const char* UIApplicationLaunchOptionsLocalNotificationKey =
    "UIApplicationLaunchOptionsLocalNotificationKey";

enum ApplicationState : long {
    UIApplicationStateActive = 0,
    UIApplicationStateInactive = 1,
    UIApplicationStateBackground = 2,
};

enum StatusBarStyle : long {
    UIStatusBarStyleDefault = 0,
    UIStatusBarStyleLightContent = 1,
    UIStatusBarStyleBlackTranslucent = 1,
    UIStatusBarStyleBlackOpaque = 2,
};

enum StatusBarAnimation : long {
    UIStatusBarAnimationNone = 0,
    UIStatusBarAnimationFade = 1,
    UIStatusBarAnimationSlide = 2,
};

enum RemoteNotificationType : unsigned long {
    UIRemoteNotificationTypeNone = 0,
    UIRemoteNotificationTypeBadge = 1,
    UIRemoteNotificationTypeSound = 2,
    UIRemoteNotificationTypeAlert = 4,
    UIRemoteNotificationTypeNewsstandContentAvailability = 8,
};

using BackgroundTaskIdentifier = unsigned long;
inline constexpr BackgroundTaskIdentifier UIBackgroundTaskInvalid = 0;

// The application delegate. Every call is optional (empty default). It is a responder: the end of the chain.
class ApplicationDelegate : public Responder {
public:
    std::string className() const override { return "AppDelegate"; }

    // The main window, set by the platform before launching.
    virtual WindowPtr window() const { return window_; }
    virtual void setWindow(WindowPtr window) { window_ = std::move(window); }

    // The answer is ignored.
    virtual bool didFinishLaunchingWithOptions(Application& /*application*/,
                                               const ns::Dictionary& /*options*/) {
        return true;
    }
    virtual void applicationDidBecomeActive(Application& /*application*/) {}
    virtual void applicationWillResignActive(Application& /*application*/) {}
    virtual void applicationDidEnterBackground(Application& /*application*/) {}
    virtual void applicationWillEnterForeground(Application& /*application*/) {}
    virtual void applicationWillTerminate(Application& /*application*/) {}
    virtual void applicationDidReceiveMemoryWarning(Application& /*application*/) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& /*application*/,
                                                                  const ns::Data& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application& /*application*/,
                                                                  const ns::Error& /*error*/) {}
    virtual void didReceiveRemoteNotification(Application& /*application*/,
                                              const ns::Dictionary& /*userInfo*/) {}
    virtual void didReceiveLocalNotification(Application& /*application*/,
                                             const LocalNotificationPtr& /*notification*/) {}

private:
    WindowPtr window_;
};

// application:openURL:sourceApplication:annotation: (presence matters: preferred over handleOpenURL).
class ApplicationOpenURLDelegate {
public:
    virtual ~ApplicationOpenURLDelegate() = default;
    virtual bool openURL(Application& application, const std::string& url,
                         const std::string& sourceApplication, const ns::Value& annotation) = 0;
};

// application:handleOpenURL: (presence matters).
class ApplicationHandleOpenURLDelegate {
public:
    virtual ~ApplicationHandleOpenURLDelegate() = default;
    virtual bool handleOpenURL(Application& application, const std::string& url) = 0;
};

using ApplicationDelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;

class Application : public Responder {
public:
    // The application; made on first use when the host has not launched one (tests).
    static Application& sharedApplication();
    static std::shared_ptr<Application> shared();
    std::string className() const override { return "UIApplication"; }

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    ApplicationState applicationState() const { return state_; }

    // Visible windows, back to front (level, then the order they appeared).
    std::vector<WindowPtr> windows() const;
    WindowPtr keyWindow() const;
    // The view a touch at this screen point goes to: visible windows top down; a hidden window or one with
    // interaction off lets it through to those below. None when no window takes it.
    std::shared_ptr<View> hitTestScreen(const Point& point) const;

    // --- URLs out: YES for http, https, mailto and tel; recorded ("openURL"), nothing launched. The log
    // shows the value of a query or fragment field named like a token ("access_token", "accessToken", also
    // percent-encoded) as "***", for the URLs in below as well.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    // --- URLs in: delivered to the delegate on a later pass; the answer is recorded ("handledURL").
    void deliverOpenURL(const std::string& url, const std::string& sourceApplication = {},
                        ns::Value annotation = {});

    // --- Background tasks: 1, 2, ...; the expiration handler runs on main when the background time runs out.
    BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    double backgroundTimeRemaining() const;

    // --- Badge, notifications
    long applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(long number);
    // On a later pass: the token from the settings (services.push.testToken, 64 hex digits) or a failure.
    void registerForRemoteNotificationTypes(unsigned long types);
    unsigned long enabledRemoteNotificationTypes() const { return remoteTypes_; }
    void unregisterForRemoteNotifications();
    void scheduleLocalNotification(const LocalNotificationPtr& notification);
    void presentLocalNotificationNow(const LocalNotificationPtr& notification);
    void cancelLocalNotification(const LocalNotificationPtr& notification);
    void cancelAllLocalNotifications();
    const std::vector<LocalNotificationPtr>& scheduledLocalNotifications() const {
        return localNotifications_;
    }

    // --- Remote control: between begin and end, events go to the first responder and up the chain.
    void beginReceivingRemoteControlEvents() { receivingRemoteControl_ = true; }
    void endReceivingRemoteControlEvents() { receivingRemoteControl_ = false; }
    bool isReceivingRemoteControlEvents() const { return receivingRemoteControl_; }

    // --- Status bar
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, long animation = UIStatusBarAnimationNone);
    long statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(long style, bool animated = false);
    Rect statusBarFrame() const;  // (0, 0, screen width, 20); zero when hidden
    long statusBarOrientation() const { return 1; }
    bool isNetworkActivityIndicatorVisible() const { return networkActivityIndicatorVisible_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivityIndicatorVisible_ = visible; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
    bool isIgnoringInteractionEvents() const { return ignoringInteraction_ > 0; }
    void beginIgnoringInteractionEvents() { ++ignoringInteraction_; }
    void endIgnoringInteractionEvents() {
        if (ignoringInteraction_ > 0) --ignoringInteraction_;
    }

    ResponderPtr nextResponder() const override;

    // --- Host transitions: the delegate call, then the notification.
    void launch(const ns::Dictionary& launchOptions);  // the launch sequence, in one pass
    void enterBackground();
    void enterForeground();
    void terminate();  // then the main run loop stops
    void memoryWarning();
    void receiveRemoteNotification(const ns::Dictionary& userInfo);
    void receiveLocalNotification(const LocalNotificationPtr& notification);
    // An event of type 2 with the subtype, to the first responder's chain (the application when none);
    // ignored unless receiving.
    void sendRemoteControl(long subtype);

    Application();
    ~Application() override;

private:
    friend class Window;
    friend struct ApplicationAccess;

    void addVisibleWindow(const WindowPtr& window);
    void removeVisibleWindow(const Window* window);
    void setKeyWindow(const WindowPtr& window);
    void scheduleBackgroundExpiry();

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = UIApplicationStateInactive;
    std::vector<WindowPtr> visibleWindows_;
    std::weak_ptr<Window> keyWindow_;
    unsigned long nextAppearanceOrder_ = 1;

    BackgroundTaskIdentifier nextTaskId_ = 1;
    std::map<BackgroundTaskIdentifier, std::function<void()>> backgroundTasks_;
    std::optional<double> backgroundDeadline_;
    ns::ScheduledWork expiryItem_;

    long badgeNumber_ = 0;
    unsigned long remoteTypes_ = 0;
    std::vector<LocalNotificationPtr> localNotifications_;
    bool receivingRemoteControl_ = false;

    bool statusBarHidden_ = false;
    long statusBarStyle_ = UIStatusBarStyleDefault;
    bool networkActivityIndicatorVisible_ = false;
    bool idleTimerDisabled_ = false;
    int ignoringInteraction_ = 0;
};

// Makes the application and its delegate, reads the settings, creates the main window (screen bounds,
// hidden), sets the delegate's window, installs the run-loop hooks and queues the launch sequence for the
// first pass. Answers the application. The host then runs the main run loop; tests drive it.
std::shared_ptr<Application> launchApplication(const ApplicationDelegateFactory& delegateFactory,
                                               const ns::Dictionary& launchOptions = {});
// launchApplication, then the main run loop until terminate. Answers the process exit status.
int ApplicationMain(int argc, char** argv, const ApplicationDelegateFactory& delegateFactory);

}  // namespace ui
