#pragma once
// ProjectAppDelegate: where the app meets the platform. At launch it runs the start-up in a fixed order:
//
//   1. the five share services register with their kits (Sina Weibo, WeChat friends, WeChat Moments, QQ,
//   QZone);
//   2. the usage-analytics kit starts and refreshes its online configuration;
//   3. push registration (on a simulator: the fixed test token instead);
//   4. the core loads the platform record (fresh install, upgrade or neither), the push record and the data
//      manager;
//   5. the core's after-load hook;
//   6. the first view: the introduction on a fresh install, else the main view at once;
//   7. the platform record takes the running version.
//
// The main view is the slide navigation stack whose first screen is the tab container with the recommendation
// list, the study-material list (selected at start) and the personal centre; on a fresh install it is built
// only when the user leaves the introduction. The delegate also answers the background, the foreground,
// becoming active, memory warnings, opened URLs and push notifications. It owns the core object for the life
// of the process. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Shell/HXSlideNavigationController.h"
#include "Shell/HXViewController.h"
#include "UIKit/AlertView.h"
#include "UIKit/Application.h"

class CoreDunMar;

// Opened URLs with this scheme are the app's own links: they open the app and do nothing more.
inline constexpr const char* kProjectAppURLScheme = "mavelotte";

class ProjectAppDelegate : public ui::ApplicationDelegate,
                           public ui::ApplicationOpenURLDelegate,
                           public ui::AlertViewDelegate {
public:
    // init: no background task; the shared core, made now if need be.
    ProjectAppDelegate();
    ~ProjectAppDelegate() override;
    // The name the class is registered under, which the binary's main gives the host.
    static constexpr const char* kClassName = "ProjectAppDelegate";
    std::string className() const override { return kClassName; }

    // Every library's part of the launch (its archived classes, and the makers and hooks through which lower
    // libraries reach higher ones), in the building order, and this class under its name for the host. Called
    // once per launch, before the delegate is made (the binary's main; tests before each launch).
    static void registerLibraries();

    // --- Class operations: they reach the application's delegate.
    static std::shared_ptr<ProjectAppDelegate> applicationDelegate();
    // The delegate's slide navigation stack (the class form of slideNaviController).
    static HXSlideNavigationControllerPtr sharedSlideNaviController();
    // The main window's root.
    static ui::ViewControllerPtr rootViewController();
    // Sets the main window's root, then posts WindowRootViewControllerDidChangeNotification with it.
    static void setRootViewController(const ui::ViewControllerPtr& controller);
    // Before a screen covers the main view: the list with inline videos shown in the tab container stops
    // them.
    static void handleForPushView();

    // --- The application's calls
    bool didFinishLaunchingWithOptions(ui::Application& application, const ns::Dictionary& options) override;
    void applicationDidEnterBackground(ui::Application& application) override;
    void applicationWillEnterForeground(ui::Application& application) override;
    void applicationDidBecomeActive(ui::Application& application) override;
    void applicationWillResignActive(ui::Application& /*application*/) override {}
    void applicationDidReceiveMemoryWarning(ui::Application& application) override;
    bool openURL(ui::Application& application, const std::string& url, const std::string& sourceApplication,
                 const ns::Value& annotation) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& application,
                                                          const ns::Data& deviceToken) override;
    void didReceiveRemoteNotification(ui::Application& application, const ns::Dictionary& userInfo) override;
    void didReceiveLocalNotification(ui::Application& application,
                                     const ui::LocalNotificationPtr& notification) override;
    // An alert's button other than its cancel button shows the push screen (the delegate shows no alert).
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;

    // The opened URL: NO for none and for the app's own scheme (in any case); else the share engine's answer.
    bool openSchemeString(const std::optional<std::string>& url);

    // --- The first view and the main view
    // Removes the temporary files of writes and recordings that an earlier run did not live to finish, and
    // the rows of own recordings whose file never came.
    static void removeUnfinishedFiles();
    virtual void launchFirstView();
    void launchIntroduceView();
    void launchMainView();
    void launchMainView(bool showWindow);
    void showSlideNaviController();
    void initSlideNaviController();
    void showMainWindow();
    void actionBeforeMainViewAppear();
    // Dresses the screen's tab item: the icon, the selected icon, the title and the three title colours. None
    // for no screen.
    static HXViewControllerPtr createTabBarItemForViewController(const HXViewControllerPtr& viewController,
                                                                 const std::string& selectedImage,
                                                                 const std::string& tabIconName,
                                                                 const std::optional<std::string>& tabTitle);

    // --- Usage analytics
    virtual void startUsageAnalytics();
    void checkAppUpdate();
    // The first list screen was shown: the update check follows 2.0 s later. Each call schedules one.
    void actionAfterMainViewAppear();

    // --- Push registration
    virtual void registerForRemoteNotification();
    void setDefaultToken();

    // --- Hooks nothing fills
    void showSchemeView() {}
    void showPushView() {}
    void logPushActive() {}
    void testPush() {}

    // --- Fields
    const HXSlideNavigationControllerPtr& slideNaviController() const { return slideNaviController_; }
    void setSlideNaviController(HXSlideNavigationControllerPtr controller) {
        slideNaviController_ = std::move(controller);
    }
    ui::BackgroundTaskIdentifier bgTask() const { return bgTask_; }
    const std::shared_ptr<CoreDunMar>& core() const { return core_; }

    // How long the app keeps working after entering the background, and the update check's delay.
    static constexpr double kBackgroundTaskSeconds = 2.0;
    static constexpr double kUpdateCheckDelay = 2.0;
    // badge 1, sound 2, alert 4
    static constexpr unsigned long kRemoteNotificationTypes = 7;

private:
    void endBackgroundTask();
    std::weak_ptr<ProjectAppDelegate> weakSelf();

    HXSlideNavigationControllerPtr slideNaviController_;
    std::shared_ptr<CoreDunMar> core_;
    ui::BackgroundTaskIdentifier bgTask_ = ui::UIBackgroundTaskInvalid;
};
