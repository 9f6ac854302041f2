// The app delegate in a real launch on the manual clock, against the demo server: the start-up order on a
// fresh install, after an upgrade and on a plain launch; the main view; push registration; opened URLs; the
// background task; the badge; the update check.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Account/HXRightUserCenterViewController.h"
#include "Account/LoginViewController.h"
#include "Account/UserManager.h"
#include "App/AppDelegate.h"
#include "Audio/AudioButton.h"
#include "Audio/RecoderController.h"
#include "Content/DunmarViewController.h"
#include "Content/RecommandViewController.h"
#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Core/Platform.h"
#include "Core/PlatformManager.h"
#include "Core/PushManager.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Foundation/UserDefaults.h"
#include "Foundation/WorkInFlight.h"
#include "Kits/KitsTesting.h"
#include "Model/CacheManager.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/RecordAbstract.h"
#include "Share/HXShareEngine.h"
#include "Share/HXShareServiceType.h"
#include "Shell/HXIntroduceView.h"
#include "Shell/HXMainView.h"
#include "Shell/HXTabViewController.h"
#include "UIKit/Application.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Recorder.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewFinder.h"
#include "UIKit/Window.h"
#include "Utility/DataBase/HXDataBase.h"
#include "support/TempDir.h"
#include "tools/demo-server/DemoServer.h"

namespace {

using ns::testing::advance;
using ns::testing::runUntilIdle;
using ns::testing::spinUntil;
using Steps = std::vector<std::string>;

// The real delegate, writing its own start-up steps into the platform's record of side effects, so that they
// line up with what the kits and the application record.
class RecordingDelegate : public ProjectAppDelegate {
public:
    void startUsageAnalytics() override {
        ui::record("step", "startUsageAnalytics");
        ProjectAppDelegate::startUsageAnalytics();
    }
    void registerForRemoteNotification() override {
        ui::record("step", "registerForRemoteNotification");
        ProjectAppDelegate::registerForRemoteNotification();
    }
    void launchFirstView() override {
        auto platform = core()->platformManager();
        auto record = platform ? platform->platform() : nullptr;
        ui::record("step", std::string("launchFirstView new=") +
                               (platform && platform->isNewInstall() ? "YES" : "NO") +
                               " upgrade=" + (platform && platform->isCoverInstall() ? "YES" : "NO") +
                               " recorded=" + std::to_string(record ? record->oldVersion() : -1));
        ProjectAppDelegate::launchFirstView();
    }
};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.mediaDir = DQ_DEMO_MEDIA_DIR;
        options.cipherKey = "12345678";
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
        ns::setHomeDirectory(home.path());
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        useSettings("1.0", "iPhone", true);
        freshProcess();
    }
    void TearDown() override {
        endProcess();
        server->stop();
        ns::Bundle::setSettingsOverride(std::nullopt);
    }

    void useSettings(const std::string& version, const std::string& deviceName, bool multitasking) {
        ns::Bundle::setSettingsOverride(ns::JSONSerialization::JSONObjectWithData(
            R"({"api": {"baseURL": ")" + server->baseURL() +
            R"("}, "info": {"CFBundleShortVersionString": ")" + version + R"("}, "platform": {"name": ")" +
            deviceName + R"(", "multitasking": )" + (multitasking ? "true" : "false") + "}}"));
    }
    // What a new process starts with: no core, no database, no application, an empty record of effects.
    void freshProcess() {
        CoreDunMar::cleanUp();
        HXDataBase::cleanUp();
        ui::testing::resetUIKit();
        ns::UserDefaults::resetStandardUserDefaults();
        HXNewsNetworkClientWithBaseURL::sharedClient()->resetBaseURL(server->baseURL());
    }
    void endProcess() {
        // An introduction still up goes without its completion.
        if (auto window = ui::testing::findWindowWith<HXIntroduceView>();
            window && !window->subviews().empty()) {
            if (auto view = std::dynamic_pointer_cast<HXIntroduceView>(window->subviews()[0])) {
                view->setComplete(nullptr);
                view->hide();
            }
        }
        advance(1);
        if (auto core = CoreDunMar::sharedCore()) {
            if (auto manager = newsManagerOf(*core)) manager->news_queue()->sync([] {});
        }
        CacheManager::cacheIOQueue()->sync([] {});
        HXNewsNetworkClientWithBaseURL::sharedClient()->cancelAllRequests();
        // What the process started (pictures, uploads, work on queues) ends with it, rather than landing in
        // the next one's core and database.
        EXPECT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
        delegate = nullptr;
        ui::testing::resetUIKit();
    }
    void launch() {
        ui::testing::clearRecorded();
        ui::launchApplication([this] {
            delegate = std::make_shared<RecordingDelegate>();
            return delegate;
        });
        runUntilIdle();
    }
    // The start-up as recorded: the delegate's steps, the share kits' registrations, the analytics calls and
    // the push registration, in order.
    static Steps startUpSteps() {
        Steps steps;
        for (const auto& effect : ui::testing::recorded()) {
            const bool kitRegistration =
                effect.kind == "kit" && (effect.summary.find("registerApp") != std::string::npos ||
                                         effect.summary.find("loginObject") != std::string::npos);
            if (!kitRegistration && effect.kind != "step" && effect.kind != "analytics" &&
                effect.kind != "registerForRemoteNotifications")
                continue;
            // The share engine outlives the launches a test makes in one process and registers every service
            // it holds again each time; a real process registers each once.
            const std::string line = effect.kind + ": " + effect.summary;
            if (kitRegistration && std::find(steps.begin(), steps.end(), line) != steps.end()) continue;
            steps.push_back(line);
        }
        return steps;
    }
    static Steps withFirstView(Steps kitAndPush, const std::string& firstView) {
        kitAndPush.push_back(firstView);
        return kitAndPush;
    }
    std::shared_ptr<HXTabViewController> tabs() const {
        auto stack = delegate ? delegate->slideNaviController() : nullptr;
        return std::dynamic_pointer_cast<HXTabViewController>(stack ? stack->rootViewController() : nullptr);
    }
    std::size_t requestsTo(const std::string& path) const {
        auto all = server->requests();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const auto& request) { return request.path == path; }));
    }
    static std::string recordPath() { return PlatformManager::recordPath(); }

    testing_support::TempDir home;
    std::unique_ptr<demo::DemoServer> server;
    std::shared_ptr<RecordingDelegate> delegate;
};

const Steps kBeforeFirstView = {"kit: sinaWeibo registerApp",
                                "kit: wechat registerApp",
                                "kit: qq loginObject",
                                "step: startUsageAnalytics",
                                "analytics: start",
                                "analytics: updateOnlineConfig",
                                "step: registerForRemoteNotification",
                                "registerForRemoteNotifications: 7"};

TEST_F(AppDelegateTest, FreshInstallShowsTheIntroductionAndBuildsTheMainViewOnlyWhenItIsLeft) {
    launch();
    EXPECT_EQ(startUpSteps(),
              withFirstView(kBeforeFirstView, "step: launchFirstView new=YES upgrade=NO recorded=10000"));

    // The introduction covers everything; nothing of the main view exists yet.
    auto introduction = ui::testing::findWindowWith<HXIntroduceView>();
    ASSERT_TRUE(introduction);
    EXPECT_FALSE(delegate->slideNaviController());
    EXPECT_FALSE(delegate->window()->isKeyWindow());
    EXPECT_FALSE(delegate->window()->rootViewController());
    // The running version was recorded after the first view was chosen.
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(recordPath()));
    EXPECT_EQ(delegate->core()->platformManager()->platform()->oldVersion(), 10000);

    auto view = std::dynamic_pointer_cast<HXIntroduceView>(introduction->subviews().at(0));
    ASSERT_TRUE(view);
    view->startMainView();
    // The main view is up under the introduction while it slides away.
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    ASSERT_TRUE(tabs());
    EXPECT_EQ(tabs()->selectedIndex(), 1u);
    EXPECT_TRUE(ui::testing::findWindowWith<HXIntroduceView>());
    advance(HXIntroduceView::kHideDuration + 0.1);
    EXPECT_FALSE(ui::testing::findWindowWith<HXIntroduceView>());
}

TEST_F(AppDelegateTest, LaunchRemovesWhatUnfinishedWritesAndRecordingsLeftAndNothingElse) {
    namespace fs = std::filesystem;
    const fs::path root = home.path();
    testing_support::TempDir outside;
    auto put = [](const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "left";
    };
    // Left by a process killed in the middle: atomic writes, a recording and the take it was to become.
    const std::vector<fs::path> leftovers = {
        root / "Documents/DQ/.DQ.db.tmp-a1B2c3",
        root / "Library/Preferences/.defaults.plist.tmp-ZZZZZZ",
        root / "Documents/DQ/DQ_Record/.0cc175b9c0f1b6a831c399e269772661.take",
        root / "Documents/DQ/DQ_Record/..0cc175b9c0f1b6a831c399e269772661.take.recording",
        root / "tmp/.voice.recording",
    };
    // Look-alikes, the files themselves, and what lies beyond a link: all stay.
    const std::vector<fs::path> others = {
        root / "Documents/DQ/DQ_Record/0cc175b9c0f1b6a831c399e269772661",
        root / "Documents/notes.tmp-abcdef",
        root / "Documents/.notes.tmp-abc",
        root / "Documents/.notes.tmp-abc-de",
        root / "Documents/voice.take",
        root / "Documents/.take",
        root / "Documents/voice.recording",
        root / "Documents/.recording",
        root / "Library/Caches/.hidden",
        fs::path(outside.path()) / ".far.tmp-abcdef",
    };
    for (const auto& file : leftovers) put(file);
    for (const auto& file : others) put(file);
    fs::create_directories(root / "Documents/.folder.tmp-abcdef");
    fs::create_directory_symlink(outside.path(), root / "Documents/outside");
    fs::create_symlink(fs::path(outside.path()) / ".far.tmp-abcdef", root / "Documents/.link.tmp-abcdef");

    launch();
    for (const auto& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : others) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::is_directory(root / "Documents/.folder.tmp-abcdef"));
    EXPECT_TRUE(fs::is_symlink(root / "Documents/.link.tmp-abcdef"));
}

// The process ends while a stopped recording is being kept, at each step of the keeping, for a first
// recording of a line and for a re-take. After the next launch the line's file is there exactly when a row
// of the own recordings names it, and a re-take's earlier recording is there whenever the new one is not.
TEST_F(AppDelegateTest, ARecordingCutOffWhileBeingKeptLeavesFileAndRowAgreeingAfterTheRelaunch) {
    using Step = RecoderController::KeepStep;
    enum class Left { Nothing, Earlier, New };
    struct Case {
        const char* name;
        bool retake;
        Step endsAfter;
        Left left;
    };
    const Case cases[] = {
        {"first take, ended once stopped", false, Step::Stopped, Left::Nothing},
        {"first take, ended after its row", false, Step::RowCommitted, Left::Nothing},
        {"first take, ended after its rename", false, Step::FileRenamed, Left::New},
        {"re-take, ended once stopped", true, Step::Stopped, Left::Earlier},
        {"re-take, ended after its row", true, Step::RowCommitted, Left::Earlier},
        {"re-take, ended after its rename", true, Step::FileRenamed, Left::New},
    };
    struct LineScreen : RecoderDelegate {
        std::shared_ptr<RecordAbstract> line = std::make_shared<RecordAbstract>();
        std::optional<std::string> recordPath() override {
            return NewsManager::recordPathForKey(line->playURL());
        }
        std::shared_ptr<RecordAbstract> recordAbstract() override { return line; }
        std::shared_ptr<AudioButton> playButton() override { return nullptr; }
    };
    auto contents = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A recording of `seconds`, kept as far as the keeping goes, by a recorder that goes with the process.
    auto record = [](const std::shared_ptr<LineScreen>& screen, double seconds) {
        auto recoder = std::make_shared<RecoderController>();
        recoder->setDelegate(screen);
        recoder->startRecoderWithInfo();
        advance(seconds);
        recoder->stopRecoder();
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        auto screen = std::make_shared<LineScreen>();
        screen->line->setAbstractId(std::to_string(700 + ++number));
        screen->line->setPlayURL("http://127.0.0.1:1/line-" + std::to_string(number) + ".mp3");
        const std::string path = *screen->recordPath();
        std::string earlier;
        if (c.retake) {
            record(screen, 1.5);
            earlier = contents(path);
            ASSERT_FALSE(earlier.empty());
        }
        RecoderController::keepStepReached().replace([&c](Step step) { return step != c.endsAfter; });
        record(screen, 2.5);
        RecoderController::keepStepReached().clear();
        endProcess();

        freshProcess();
        launch();
        auto news = sharedNewsManager();
        ASSERT_TRUE(news);
        const bool row = news->isRecordAbstractSaved(screen->line, kRecordTypeMine);
        EXPECT_EQ(row, std::filesystem::exists(path)) << "a row names the file exactly when it is there";
        EXPECT_FALSE(std::filesystem::exists(RecoderController::pendingPathFor(path)));
        switch (c.left) {
            case Left::Nothing:
                EXPECT_FALSE(row);
                break;
            case Left::Earlier:
                EXPECT_TRUE(row);
                EXPECT_EQ(contents(path), earlier);
                break;
            case Left::New:
                EXPECT_TRUE(row);
                EXPECT_GT(contents(path).size(), earlier.size());
                break;
        }
        endProcess();
        freshProcess();
    }
    launch();
}

TEST_F(AppDelegateTest, UpgradeAndPlainLaunchGoStraightToTheMainView) {
    useSettings("0.9", "iPhone", true);
    launch();
    endProcess();

    freshProcess();
    useSettings("1.0", "iPhone", true);
    launch();
    // The record loaded before the first view still holds the old version; the new one is taken after it. The
    // study list then reports that it is shown.
    auto studyShown = [](Steps steps) {
        steps.push_back("analytics: event 2");
        return steps;
    };
    EXPECT_EQ(
        startUpSteps(),
        studyShown(withFirstView(kBeforeFirstView, "step: launchFirstView new=NO upgrade=YES recorded=900")));
    EXPECT_FALSE(ui::testing::findWindowWith<HXIntroduceView>());
    EXPECT_TRUE(tabs());
    EXPECT_EQ(delegate->core()->platformManager()->platform()->oldVersion(), 10000);
    endProcess();

    freshProcess();
    launch();
    EXPECT_EQ(startUpSteps(),
              studyShown(
                  withFirstView(kBeforeFirstView, "step: launchFirstView new=NO upgrade=NO recorded=10000")));
    EXPECT_FALSE(ui::testing::findWindowWith<HXIntroduceView>());
    EXPECT_TRUE(tabs());
}

TEST_F(AppDelegateTest, ALoggedInUsersProfileIsFetchedAgainAtLaunch) {
    UserManager::shareManager()->setUser(std::make_shared<User>());
    launch();
    advance(1);
    EXPECT_EQ(requestsTo("mavelotte/getUser.json"), 0u) << "nobody logged in";
    endProcess();

    freshProcess();
    auto user = std::make_shared<User>();
    user->setUserId("10001");
    UserManager::shareManager()->setUser(user);
    launch();
    ASSERT_TRUE(spinUntil([&] { return UserManager::shareManager()->user()->email().has_value(); }));
    EXPECT_EQ(requestsTo("mavelotte/getUser.json"), 1u);
    EXPECT_EQ(UserManager::shareManager()->user()->email(), "demo@example.com");
    UserManager::shareManager()->setUser(std::make_shared<User>());
}

TEST_F(AppDelegateTest, MainViewHoldsTheThreeTabsWithTheStudyListSelected) {
    useSettings("0.9", "iPhone", true);
    launch();
    endProcess();
    freshProcess();
    launch();

    auto window = delegate->window();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->backgroundColor(), ui::Color::blackColor());
    EXPECT_EQ(window->rootViewController(), delegate->slideNaviController());
    EXPECT_EQ(ProjectAppDelegate::rootViewController(), delegate->slideNaviController());
    EXPECT_EQ(ProjectAppDelegate::sharedSlideNaviController(), delegate->slideNaviController());
    auto container = tabs();
    ASSERT_TRUE(container);
    // Built by the shell's main-view builder from the screens the delegate hands it, as the shell's tests
    // build it.
    EXPECT_EQ(HXMainView::tabViewController(delegate->slideNaviController()), container);
    auto screens = container->viewControllers();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<RecommandViewController>(screens[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<DunmarViewController>(screens[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<HXRightUserCenterViewController>(screens[2]));
    EXPECT_EQ(container->selectedIndex(), 1u);
    EXPECT_EQ(container->selectedViewController(), screens[1]);
    EXPECT_EQ(std::dynamic_pointer_cast<RecommandViewController>(screens[0])->currentChannel()->cId(), "4");
    EXPECT_EQ(std::dynamic_pointer_cast<DunmarViewController>(screens[1])->currentChannel()->cId(), "1");
    for (const auto& screen : screens) {
        auto item = std::dynamic_pointer_cast<HXViewController>(screen)->customTabBarItem();
        EXPECT_TRUE(item->image()) << screen->className();
        EXPECT_TRUE(item->selectedImage()) << screen->className();
        EXPECT_FALSE(item->title());
        EXPECT_EQ(item->titleColor(), ui::Color::colorWithRed(0x55 / 255.0, 0x55 / 255.0, 0x55 / 255.0, 1));
        EXPECT_EQ(item->selectedTitleColor(),
                  ui::Color::colorWithRed(0xF8 / 255.0, 0x4C / 255.0, 0x4B / 255.0, 1));
    }
    ASSERT_TRUE(container->customTabBar());
    EXPECT_TRUE(container->customTabBar()->items().at(1)->isSelected());

    // The study list shows the server's items.
    auto study = std::dynamic_pointer_cast<DunmarViewController>(screens[1]);
    ASSERT_TRUE(spinUntil([&] {
        return study->contentTableView() && study->contentTableView()->numberOfRowsInSection(0) > 0;
    }));

    // Launching the main view again builds no second stack.
    auto stack = delegate->slideNaviController();
    delegate->launchMainView();
    EXPECT_EQ(delegate->slideNaviController(), stack);
    EXPECT_EQ(window->rootViewController(), stack);
}

// The login screen's outside-account road in the launched app: an icon starts that service's own login, the
// vendor app answers through the opened-URL path, and the screen logs in to the server with the id and token
// the service left. A service's login the screen did not start (a share's) is not taken for its own.
TEST_F(AppDelegateTest, TheLoginScreenLogsInThroughSinaWeiboAndQQ) {
    useSettings("0.9", "iPhone", true);
    launch();
    endProcess();
    freshProcess();
    launch();
    auto stack = delegate->slideNaviController();
    ASSERT_TRUE(stack);
    // The study list's first page lands before anything else, so none of its loading outlives the test.
    auto study = std::dynamic_pointer_cast<DunmarViewController>(tabs()->viewControllers().at(1));
    ASSERT_TRUE(spinUntil([&] {
        return study->contentTableView() && study->contentTableView()->numberOfRowsInSection(0) > 0;
    }));
    auto presentLogin = [&] {
        auto login = std::make_shared<LoginViewController>();
        stack->presentViewController(HXSlideNavigationController::initWithRootViewController(login), false,
                                     {});
        runUntilIdle();
        return login;
    };
    auto icon = [](const std::shared_ptr<LoginViewController>& login, const char* image) {
        return ui::testing::findViewWithImage<ui::Button>(login->view(), image);
    };
    auto loginFields = [&] {
        std::vector<ns::Dictionary> sent;
        for (const auto& request : server->requests())
            if (request.path == "mavelotte/login3.json" && request.fields) sent.push_back(*request.fields);
        return sent;
    };
    auto answer = [](kits::Kit kit, const ns::Dictionary& fields) {
        const auto pending = kits::testing::pendingRequestIds(kit);
        ASSERT_EQ(pending.size(), 1u);
        ASSERT_TRUE(kits::testing::respond(kit, pending.back(), fields));
    };
    const ns::Dictionary weiboAnswer{
        {"statusCode", 0}, {"accessToken", "WBTOKEN"}, {"userID", "5001"}, {"expiresIn", 3600}};
    auto users = UserManager::shareManager();

    auto login = presentLogin();
    ASSERT_TRUE(icon(login, "qq_login_icon.png")) << "QQ is offered where its app is installed";
    ui::testing::tap(icon(login, "weibo_login_icon.png"));
    answer(kits::Kit::SinaWeibo, weiboAnswer);
    ASSERT_TRUE(spinUntil([&] { return users->isUserLogin(); }));
    ASSERT_EQ(loginFields().size(), 1u);
    EXPECT_EQ(loginFields()[0]["OPENID"].text(), "5001");
    EXPECT_EQ(loginFields()[0]["TOKEN"].text(), "WBTOKEN");
    EXPECT_EQ(loginFields()[0]["THIRDTYPE"].text(), "3");
    EXPECT_EQ(users->uid(), "10003");
    advance(0.5);
    EXPECT_FALSE(stack->presentedViewController()) << "closed on success";
    users->setUser(std::make_shared<User>());

    login = presentLogin();
    ui::testing::tap(icon(login, "qq_login_icon.png"));
    HXShareEngine::defaultEngine().loginForServiceType(HXShareServiceTypeWB);
    answer(kits::Kit::SinaWeibo, weiboAnswer);
    runUntilIdle();
    EXPECT_FALSE(users->isUserLogin());
    answer(kits::Kit::QQ,
           {{"result", "done"}, {"accessToken", "QQTOKEN"}, {"openId", "QQOPEN"}, {"expiresIn", 7200}});
    ASSERT_TRUE(spinUntil([&] { return users->isUserLogin(); }));
    ASSERT_EQ(loginFields().size(), 2u) << "the microblog login meanwhile sent nothing";
    EXPECT_EQ(loginFields()[1]["OPENID"].text(), "QQOPEN");
    EXPECT_EQ(loginFields()[1]["TOKEN"].text(), "QQTOKEN");
    EXPECT_EQ(loginFields()[1]["THIRDTYPE"].text(), "2");
    advance(0.5);
    EXPECT_FALSE(stack->presentedViewController());
    users->setUser(std::make_shared<User>());
}

TEST_F(AppDelegateTest, PushTokenIsUploadedOnceAndTheSimulatorKeepsTheTestToken) {
    const std::string testToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    launch();
    EXPECT_EQ(ui::testing::recordedSummaries("registerForRemoteNotifications"),
              std::vector<std::string>{"7"});
    // The first token ever is uploaded; once the server has it, it is remembered.
    ASSERT_TRUE(spinUntil(
        [&] { return ns::UserDefaults::standard().stringForKey(kDeviceTokenDefaultsKey).has_value(); }));
    EXPECT_EQ(ns::UserDefaults::standard().stringForKey(kDeviceTokenDefaultsKey), testToken);
    EXPECT_EQ(requestsTo("mavelotte/addToken.json"), 1u);
    EXPECT_EQ(delegate->core()->pushManager()->deviceToken(), testToken);

    // A new token is uploaded; handed over again once the server has it, it is not uploaded again.
    std::string ones;
    for (int i = 0; i < 32; ++i) ones += "01";
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(ui::Application::sharedApplication(),
                                                               ns::Data(32, 0x01));
    ASSERT_TRUE(spinUntil(
        [&] { return ns::UserDefaults::standard().stringForKey(kDeviceTokenDefaultsKey) == ones; }));
    EXPECT_EQ(requestsTo("mavelotte/addToken.json"), 2u);
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(ui::Application::sharedApplication(),
                                                               ns::Data(32, 0x01));
    advance(1);
    EXPECT_EQ(requestsTo("mavelotte/addToken.json"), 2u);
    EXPECT_EQ(delegate->core()->pushManager()->deviceToken(), ones);
    endProcess();

    // On a simulator nothing registers: the push manager holds the test token, and nothing is stored.
    freshProcess();
    ns::UserDefaults::standard().removeObjectForKey(kDeviceTokenDefaultsKey);
    useSettings("1.0", "iPhone Simulator", true);
    launch();
    runUntilIdle();
    EXPECT_TRUE(ui::testing::recordedSummaries("registerForRemoteNotifications").empty());
    EXPECT_EQ(delegate->core()->pushManager()->deviceToken(), testToken);
    EXPECT_FALSE(ns::UserDefaults::standard().stringForKey(kDeviceTokenDefaultsKey));
}

TEST_F(AppDelegateTest, OwnSchemeAnswersNoAndOtherURLsGoToTheShareEngine) {
    launch();
    struct Case {
        std::string url;
        bool answer;
    } cases[] = {
        {"mavelotte://item/1", false},  {"MAVELOTTE://item/1", false},
        {"MaveLotte:item", false},      {"wx0000000000000000://request?kind=getMessage", true},
        {"http://example.com/", false},
    };
    for (const Case& c : cases) {
        ui::testing::clearRecorded();
        ui::testing::openURL(c.url);
        runUntilIdle();
        auto handled = ui::testing::recorded("handledURL");
        ASSERT_EQ(handled.size(), 1u) << c.url;
        EXPECT_EQ(handled[0].details["answer"].boolValue(), c.answer) << c.url;
        // The app's own links never reach the share kits.
        const bool reachedWeChat = !ui::testing::recordedSummaries("kit").empty();
        EXPECT_EQ(reachedWeChat, c.answer) << c.url;
    }
    EXPECT_FALSE(delegate->openSchemeString(std::nullopt));
    EXPECT_FALSE(delegate->openSchemeString(std::string()));
}

TEST_F(AppDelegateTest, BackgroundTaskLastsAtMostTwoSecondsAndTheRecordIsSaved) {
    launch();
    ASSERT_TRUE(ns::FileManager::defaultManager().removeItemAtPath(recordPath()));
    ui::testing::enterBackground();
    EXPECT_NE(delegate->bgTask(), ui::UIBackgroundTaskInvalid);
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(recordPath())) << "saved on the way out";
    advance(1.9);
    EXPECT_NE(delegate->bgTask(), ui::UIBackgroundTaskInvalid);
    advance(0.2);
    EXPECT_EQ(delegate->bgTask(), ui::UIBackgroundTaskInvalid);

    // Back within two seconds: the task ends at once, and the timer later finds nothing to end.
    ui::testing::enterForeground();
    ui::testing::enterBackground();
    EXPECT_NE(delegate->bgTask(), ui::UIBackgroundTaskInvalid);
    advance(0.5);
    ui::testing::enterForeground();
    EXPECT_EQ(delegate->bgTask(), ui::UIBackgroundTaskInvalid);
    advance(2);
    EXPECT_EQ(delegate->bgTask(), ui::UIBackgroundTaskInvalid);
}

TEST_F(AppDelegateTest, WithoutMultitaskingNoTaskStartsButTheRecordIsStillSaved) {
    useSettings("1.0", "iPhone", false);
    launch();
    ASSERT_TRUE(ns::FileManager::defaultManager().removeItemAtPath(recordPath()));
    ui::testing::enterBackground();
    EXPECT_EQ(delegate->bgTask(), ui::UIBackgroundTaskInvalid);
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(recordPath()));
}

TEST_F(AppDelegateTest, BadgeIsMinusOneWhenActiveAndZeroForALocalNotification) {
    launch();
    EXPECT_EQ(ui::testing::recordedSummaries("badge"), std::vector<std::string>{"-1"});
    ui::Application::sharedApplication().receiveLocalNotification(nullptr);
    EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 0);
}

// The first list screen of the process to appear (the study list, once the introduction is left) has the
// update check made 2.0 s later; list screens that appear after it have none made.
TEST_F(AppDelegateTest, TheFirstListScreenShownChecksForUpdatesTwoSecondsLater) {
    auto checks = [] {
        auto all = ui::testing::recordedSummaries("analytics");
        return std::count(all.begin(), all.end(), "checkUpdate");
    };
    launch();
    auto introduction = ui::testing::findWindowWith<HXIntroduceView>();
    ASSERT_TRUE(introduction);
    auto view = std::dynamic_pointer_cast<HXIntroduceView>(introduction->subviews().at(0));
    ASSERT_TRUE(view);
    advance(5);
    EXPECT_EQ(checks(), 0) << "no list screen has appeared under the introduction";

    view->startMainView();
    runUntilIdle();
    advance(1.9);
    EXPECT_EQ(checks(), 0);
    advance(0.2);
    ASSERT_EQ(checks(), 1);
    auto check = ui::testing::recorded("analytics").back().details;
    EXPECT_EQ(check["title"].text(), "检测到新版本");
    EXPECT_EQ(check["cancelButtonTitle"].text(), "忽略此版本");
    EXPECT_EQ(check["otherButtonTitle"].text(), "升级");

    // Another list screen, and the first one again: no further check.
    tabs()->setSelectedIndex(0);
    advance(3);
    tabs()->setSelectedIndex(1);
    advance(3);
    EXPECT_EQ(checks(), 1);
}

TEST_F(AppDelegateTest, NewRootIsAnnounced) {
    launch();
    ns::NotificationObject announced;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        WindowRootViewControllerDidChangeNotification, nullptr, nullptr,
        [&](const ns::Notification& n) { announced = n.object; });
    auto root = std::make_shared<HXViewController>();
    ProjectAppDelegate::setRootViewController(root);
    ns::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(delegate->window()->rootViewController(), root);
    EXPECT_EQ(announced.identity(), root.get());
}

}  // namespace
