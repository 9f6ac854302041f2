/*
 * Checks four things about the delegate's library registration. It installs every maker and hook
 * that the lower libraries declare, and those makers build the app's own classes. A delegate made
 * without any launch turns the news manager's tip notification into a toast. A second registration
 * in the same process aborts. The tests read process-wide registries and count on the program's
 * set-up having registered the libraries before each test runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "Content/NewsBaseViewController.h"
#include "Core/CoreDunMar.h"
#include "Foundation/Bundle.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Object.h"
#include "Foundation/Sandbox.h"
#include "Foundation/ScopeGuard.h"
#include "Model/AbstractScreens.h"
#include "Model/AccountIdentity.h"
#include "Model/CacheManager.h"
#include "Model/HXImageScrollViewDelegate.h"
#include "Model/NotificationVocabulary.h"
#include "Shell/HXMainView.h"
#include "Shell/ShellWidgets.h"
#include "UIKit/Recorder.h"
#include "UIKit/Toolbar.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"
#include "support/TempDir.h"

namespace {

// The program's set-up ran ProjectAppDelegate::registerLibraries(), as the binary's main does.
TEST(AppWiring, TheLaunchInstallsEveryMakerAndHookTheLowerLibrariesDeclare) {
    using Manager = CoreDunMar::Manager;
    // The names of uninstalled hooks are collected, so one failure lists all of them instead of
    // stopping at the first.
    std::vector<std::string> missing;
    // A generic lambda is needed because each maker and hook has its own type; it uses only
    // installed() and name().
    auto check = [&](const auto& hook) {
        if (!hook.installed()) missing.push_back(hook.name());
    };
    // Each core manager kind in the list has its own maker, so each one is checked separately.
    for (Manager manager : {Manager::News, Manager::Cache, Manager::Push, Manager::Platform})
        check(CoreDunMar::managerMaker(manager));
    check(AbstractScreens::maker<NewsBrowserControllerSetup>());
    check(AbstractScreens::maker<NewsSimpleBrowserControllerSetup>());
    check(AbstractScreens::maker<ClassicArticleControllerSetup>());
    check(AbstractScreens::maker<PlayerSuperViewControllerSetup>());
    check(AbstractScreens::maker<DialogueViewControllerSetup>());
    check(HXImageScrolling::maker());
    check(ShellWidgets::alphaButtonMaker());
    check(ShellWidgets::blurViewMaker());
    check(ShellWidgets::tableViewMaker());
    check(ShellWidgets::activityIndicatorCoverViewMaker());
    check(ShellWidgets::dataErrorTip());
    check(AccountIdentity::uidProvider());
    check(ui::ViewController::defaultAutorotation());
    check(AbstractScreens::pushRoute());
    check(CacheManager::imageMemoryCacheClearer());
    check(NewsBaseViewController::mainViewAppeared());
    check(ui::Toolbar::customDrawing());
    check(HXMainView::tabScreensFactory());
    // PrintToString puts the missing names into the failure message, for example a vector holding
    // one hook's name.
    EXPECT_TRUE(missing.empty()) << "not installed: " << ::testing::PrintToString(missing);
}

// The makers are declared with the lower libraries' types, so className() is the only way to see
// that the objects they return are the app's subclasses.
TEST(AppWiring, TheMakersMakeTheAppsOwnClasses) {
    auto browser = AbstractScreens::make<NewsBrowserControllerSetup>();
    // ASSERT rather than EXPECT, because the next line dereferences browser.controller.
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser.controller->className(), "NewsBrowserController");
    auto dialogue = AbstractScreens::make<DialogueViewControllerSetup>();
    ASSERT_TRUE(dialogue);
    EXPECT_EQ(dialogue.controller->className(), "DialogueViewController");
    // The first call fetches the installed maker and the second call runs it to build a widget.
    EXPECT_EQ(ShellWidgets::alphaButtonMaker()()->className(), "HXAlphaButton");
    EXPECT_EQ(ShellWidgets::tableViewMaker()()->className(), "HXTableView");
    EXPECT_EQ(HXImageScrolling::maker()()->className(), "HXImageScrollView");
    // The archived classes and the delegate are known by name.
    for (const char* name :
         {"NewsAbstract", "Channel", "PushInfo", "User", "HXShareMessage", "ProjectAppDelegate"})
        EXPECT_TRUE(ns::ClassRegistry::isRegistered(name)) << name;
}

// What the delegate wires when it is made, before any launch: the data manager's messages shown as toasts.
TEST(AppWiring, TheDelegateShowsTheDataManagersToasts) {
    // The temporary home and the bundle path give the core that the delegate makes a sandbox of
    // its own for this test.
    testing_support::TempDir home;
    ns::setHomeDirectory(home.path());
    ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
    auto window = ui::Window::create({0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto delegate = std::make_shared<ProjectAppDelegate>();
    // The core the delegate made has written what it queued before the test's sandbox goes.
    ns::ScopeGuard endProcess([&] {
        // The guard is declared after `home`, so it runs before the temporary directory is
        // removed. It drops the delegate first, then waits for the cache IO queue with an empty
        // sync block, so queued writes land while the directory still exists.
        delegate = nullptr;
        CacheManager::cacheIOQueue()->sync([] {});
    });

    // The toast is checked right after the post with no spinning of main, so the delegate's
    // observer must record it during the post. Exactly one summary, the tip text, is expected.
    ns::NotificationCenter::defaultCenter().post(
        kNewsManagerTip_Notification, {}, ns::Dictionary{{futherKey_TipMessage, ns::Value("下载完毕")}});
    EXPECT_EQ(ui::testing::recordedSummaries("toast"), std::vector<std::string>{"下载完毕"});
}

// Registering again within one launch is a wiring mistake.
TEST(AppWiringDeathTest, RegisteringTheLibrariesTwiceAbortsNamingAHook) {
    // The set-up has already registered the libraries for this test, so this second call hits the
    // duplicate-install check. EXPECT_DEATH runs it in a child process and matches the abort
    // message.
    EXPECT_DEATH(ProjectAppDelegate::registerLibraries(), "is installed twice");
}

}  // namespace
