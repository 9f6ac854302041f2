#include "AppDelegate.h"

#include <mutex>

#include "Account/AccountRegistration.h"
#include "Account/HXRightUserCenterViewController.h"
#include "Account/UserManager.h"
#include "Audio/AudioRegistration.h"
#include "Audio/RecoderController.h"
#include "Content/ContentRegistration.h"
#include "Content/DunmarViewController.h"
#include "Content/NewsBaseViewController.h"
#include "Content/NewsViewController.h"
#include "Content/RecommandViewController.h"
#include "Core/CoreDunMar.h"
#include "Core/CoreRegistration.h"
#include "Core/PlatformManager.h"
#include "Core/PushManager.h"
#include "Dispatch/Queue.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/URL.h"
#include "Kits/Analytics.h"
#include "Media/Recorder.h"
#include "Model/CacheManager.h"
#include "Model/Channel.h"
#include "Model/ModelRegistration.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/SubjectChannel.h"
#include "Net/URLCache.h"
#include "Render/Image.h"
#include "Share/HXShareEngine.h"
#include "Share/HXShareServiceType.h"
#include "Share/ShareRegistration.h"
#include "Shell/HXIntroduceView.h"
#include "Shell/HXMainView.h"
#include "Shell/HXTabViewController.h"
#include "UIKit/Device.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/Window.h"
#include "Unreached/UnreachedRegistration.h"
#include "Utility/UIColorHelper.h"
#include "Utility/UtilityRegistration.h"
#include "Widgets/RemoteImageLoader.h"
#include "Widgets/TipHandler.h"
#include "Widgets/WidgetsRegistration.h"

namespace {

// Sina Weibo, WeChat friends, WeChat Moments, QQ, QZone: the order the services register and are offered
// opened URLs in.
const std::vector<int> kShareServiceTypes = {HXShareServiceTypeWB, HXShareServiceTypeWXSession,
                                             HXShareServiceTypeWXTimeline, HXShareServiceTypeQQ,
                                             HXShareServiceTypeQZone};

const char* const kUpdateAlertTitle = "检测到新版本";
const char* const kUpdateAlertIgnore = "忽略此版本";
const char* const kUpdateAlertUpgrade = "升级";

// The report policy the app starts the analytics kit with: send at launch.
constexpr int kAnalyticsReportPolicy = 1;

std::string serviceSetting(std::string_view group, std::string_view key) {
    return ns::Bundle::main().settings()["services"][std::string(group)][std::string(key)].text().value_or(
        "");
}

}  // namespace

void ProjectAppDelegate::registerLibraries() {
    registerUtility();
    registerCore();
    registerModel();
    registerWidgets();
    registerContent();
    registerAudio();
    registerAccount();
    registerShare();
    registerUnreached();
    // The main view's tab screens, in tab order: the recommendation list, the study material, the personal
    // centre. The shell builds the main view from them.
    HXMainView::tabScreensFactory().install([] {
        return std::vector<HXViewControllerPtr>{
            std::make_shared<RecommandViewController>(Channel::recommandChannel()),
            std::make_shared<DunmarViewController>(Channel::tarvekRecommandChannel()),
            std::make_shared<HXRightUserCenterViewController>()};
    });
    // The update check follows the first list screen's appearance.
    NewsBaseViewController::mainViewAppeared().install([] {
        if (auto delegate = applicationDelegate()) delegate->actionAfterMainViewAppear();
    });
    static std::once_flag delegateClass;
    std::call_once(delegateClass, [] { ns::ClassRegistry::registerClass<ProjectAppDelegate>(kClassName); });
}

ProjectAppDelegate::ProjectAppDelegate() : core_(CoreDunMar::sharedCore()) {
    // Remote pictures go to the cache folders of the core's cache service, under the download rule.
    RemoteImageLoader::install(cacheManagerOf(*core_));
    // The data manager has no screen: its messages (downloads, favourites) become toasts.
    TipHandler::listenForNewsManagerTips();
}

ProjectAppDelegate::~ProjectAppDelegate() = default;

std::weak_ptr<ProjectAppDelegate> ProjectAppDelegate::weakSelf() {
    return std::static_pointer_cast<ProjectAppDelegate>(shared_from_this());
}

// --- Class operations

std::shared_ptr<ProjectAppDelegate> ProjectAppDelegate::applicationDelegate() {
    return std::dynamic_pointer_cast<ProjectAppDelegate>(ui::Application::sharedApplication().delegate());
}

HXSlideNavigationControllerPtr ProjectAppDelegate::sharedSlideNaviController() {
    auto delegate = applicationDelegate();
    return delegate ? delegate->slideNaviController() : nullptr;
}

ui::ViewControllerPtr ProjectAppDelegate::rootViewController() {
    auto delegate = ui::Application::sharedApplication().delegate();
    auto window = delegate ? delegate->window() : nullptr;
    return window ? window->rootViewController() : nullptr;
}

void ProjectAppDelegate::setRootViewController(const ui::ViewControllerPtr& controller) {
    auto delegate = ui::Application::sharedApplication().delegate();
    auto window = delegate ? delegate->window() : nullptr;
    if (!window) return;
    window->setRootViewController(controller);
    ns::NotificationCenter::defaultCenter().post(WindowRootViewControllerDidChangeNotification, controller);
}

void ProjectAppDelegate::handleForPushView() {
    auto stack = sharedSlideNaviController();
    auto tabs =
        std::dynamic_pointer_cast<HXTabViewController>(stack ? stack->currentViewController() : nullptr);
    if (!tabs) return;
    if (auto list = std::dynamic_pointer_cast<NewsViewController>(tabs->selectedViewController()))
        list->handleForPushView();
}

// --- Launch

bool ProjectAppDelegate::didFinishLaunchingWithOptions(ui::Application& /*application*/,
                                                       const ns::Dictionary& /*options*/) {
    removeUnfinishedFiles();
    HXShareEngine::defaultEngine().registerApplicationWithServicesType(kShareServiceTypes);
    startUsageAnalytics();
    registerForRemoteNotification();
    // The first view depends on what the platform record says about this install, so the core loads first.
    core_->load();
    core_->updateAfterLoad();
    launchFirstView();
    if (auto platform = core_->platformManager()) platform->sychronizeVersion();
    return true;
}

void ProjectAppDelegate::removeUnfinishedFiles() {
    // A write or a recording cut off by the end of the process leaves its temporary file beside its target,
    // and nothing else would ever remove it. Nothing of this launch writes yet, so every such file is a
    // leftover; no other file is touched.
    ns::removeFilesUnder(ns::homeDirectory(), [](std::string_view name) {
        return ns::isAtomicWriteTemporaryName(name) || media::isRecordingTemporaryName(name) ||
               RecoderController::isPendingRecordingName(name);
    });
    // A recording's row is committed before its file takes its name: a process that ended in between left a
    // row that names no file, which the own recordings list would show and fail to play.
    if (auto news = sharedNewsManager()) news->deleteRecordAbstractsWithoutFile();
}

void ProjectAppDelegate::launchFirstView() {
    auto platform = core_->platformManager();
    if (platform && platform->isNewInstall())
        launchIntroduceView();
    else
        launchMainView();
}

void ProjectAppDelegate::launchIntroduceView() {
    auto weak = weakSelf();
    HXIntroduceView::showWithComplete([weak] {
        if (auto self = weak.lock()) self->launchMainView();
    });
}

void ProjectAppDelegate::launchMainView() {
    launchMainView(true);
}

void ProjectAppDelegate::launchMainView(bool showWindow) {
    if (!slideNaviController_) initSlideNaviController();
    if (auto mainWindow = window()) HXMainView::showInWindow(*mainWindow, slideNaviController_, showWindow);
    actionBeforeMainViewAppear();
}

void ProjectAppDelegate::showSlideNaviController() {
    if (!slideNaviController_) initSlideNaviController();
    if (auto mainWindow = window()) mainWindow->setRootViewController(slideNaviController_);
}

void ProjectAppDelegate::initSlideNaviController() {
    slideNaviController_ = HXMainView::initSlideNaviController();
}

void ProjectAppDelegate::showMainWindow() {
    if (auto mainWindow = window()) mainWindow->makeKeyAndVisible();
}

void ProjectAppDelegate::actionBeforeMainViewAppear() {
    // A logged-in user's profile is fetched again; the "me" tab hears the outcome through the account
    // manager's notifications.
    auto account = UserManager::shareManager();
    if (account->isUserLogin()) account->getUserInfoFromNet();
}

HXViewControllerPtr ProjectAppDelegate::createTabBarItemForViewController(
    const HXViewControllerPtr& viewController, const std::string& selectedImage,
    const std::string& tabIconName, const std::optional<std::string>& tabTitle) {
    return HXMainView::createTabBarItemForViewController(viewController, selectedImage, tabIconName,
                                                         tabTitle);
}

// --- Usage analytics

void ProjectAppDelegate::startUsageAnalytics() {
    kits::Analytics::start(serviceSetting("analytics", "appKey"), kAnalyticsReportPolicy, std::nullopt);
    kits::Analytics::updateOnlineConfig();
}

void ProjectAppDelegate::checkAppUpdate() {
    kits::Analytics::checkUpdate(kUpdateAlertTitle, kUpdateAlertIgnore, kUpdateAlertUpgrade);
}

void ProjectAppDelegate::actionAfterMainViewAppear() {
    auto weak = weakSelf();
    dispatch::Queue::main()->after(kUpdateCheckDelay, [weak] {
        if (auto self = weak.lock()) self->checkAppUpdate();
    });
}

// --- Push

void ProjectAppDelegate::registerForRemoteNotification() {
    if (ns::hasSuffix(ui::Device::currentDevice().name(), "Simulator")) {
        setDefaultToken();
        return;
    }
    ui::Application::sharedApplication().registerForRemoteNotificationTypes(kRemoteNotificationTypes);
}

void ProjectAppDelegate::setDefaultToken() {
    // Held for this run only: nothing is stored and nothing is uploaded.
    if (auto push = core_->pushManager()) push->setDeviceToken(serviceSetting("push", "testToken"));
}

void ProjectAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(ui::Application& /*application*/,
                                                                          const ns::Data& deviceToken) {
    // The push manager compares the token with the one the server last confirmed and uploads it when it
    // differs; it remembers a token only once the server has it.
    if (auto push = core_->pushManager())
        push->registerDeviceToken(PushManager::tokenTextFromData(deviceToken));
}

void ProjectAppDelegate::didReceiveRemoteNotification(ui::Application& application,
                                                      const ns::Dictionary& /*userInfo*/) {
    if (application.applicationState() != ui::UIApplicationStateActive) showPushView();
}

void ProjectAppDelegate::didReceiveLocalNotification(ui::Application& application,
                                                     const ui::LocalNotificationPtr& /*notification*/) {
    application.setApplicationIconBadgeNumber(0);
}

void ProjectAppDelegate::alertViewClickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) {
    if (buttonIndex != alertView.cancelButtonIndex()) showPushView();
}

// --- Background, foreground, active

void ProjectAppDelegate::applicationDidEnterBackground(ui::Application& application) {
    if (ui::Device::currentDevice().isMultitaskingSupported()) {
        auto weak = weakSelf();
        auto end = [weak] {
            if (auto self = weak.lock()) self->endBackgroundTask();
        };
        bgTask_ = application.beginBackgroundTask(end);
        dispatch::Queue::main()->after(kBackgroundTaskSeconds, end);
    }
    core_->save();
    core_->clear();
}

void ProjectAppDelegate::endBackgroundTask() {
    // Whichever comes first of the timer, the expiry and the return to the foreground ends the task.
    if (bgTask_ == ui::UIBackgroundTaskInvalid) return;
    ui::Application::sharedApplication().endBackgroundTask(bgTask_);
    bgTask_ = ui::UIBackgroundTaskInvalid;
}

void ProjectAppDelegate::applicationWillEnterForeground(ui::Application& /*application*/) {
    if (ui::Device::currentDevice().isMultitaskingSupported()) endBackgroundTask();
}

void ProjectAppDelegate::applicationDidBecomeActive(ui::Application& /*application*/) {
    if (auto push = core_->pushManager()) push->clear();
}

void ProjectAppDelegate::applicationDidReceiveMemoryWarning(ui::Application& /*application*/) {
    net::URLCache::sharedURLCache().removeAllCachedResponses();
}

// --- Opened URLs

bool ProjectAppDelegate::openURL(ui::Application& /*application*/, const std::string& url,
                                 const std::string& /*sourceApplication*/, const ns::Value& /*annotation*/) {
    return openSchemeString(url);
}

bool ProjectAppDelegate::openSchemeString(const std::optional<std::string>& url) {
    if (!url || url->empty()) return false;
    auto parsed = ns::URL::URLWithString(*url);
    if (parsed && parsed->scheme() && ns::lowercaseString(*parsed->scheme()) == kProjectAppURLScheme) {
        showSchemeView();
        return false;
    }
    return HXShareEngine::defaultEngine().handleOpenURL(*url);
}
