// dq-components --index PAGE [dq-walk's options]: the demo's second walk. A plain window hosts one framework
// component at a time, chosen by the walk's `show "name"` command: the drawer container, the channel tab
// strip (centred and scrolling), the favourites screen with a few kept articles, a coach mark and the right
// bar buttons. These are test screens of the demo, not screens of the app. When the walk is done its
// snapshots are added to PAGE, the main walk's index, under their own heading.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "Dispatch/Queue.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Object.h"
#include "Foundation/RunLoop.h"
#include "Model/NewsAbstract.h"
#include "Model/NotificationVocabulary.h"
#include "Model/VideoAbstract.h"
#include "Render/Font.h"
#include "Shell/HXViewController.h"
#include "UIKit/Application.h"
#include "UIKit/Label.h"
#include "UIKit/Screen.h"
#include "UIKit/Window.h"
#include "Unreached/FavoriteViewController.h"
#include "Unreached/HXGuidePageManager.h"
#include "Unreached/HXSlideController.h"
#include "Unreached/HXSlideTab.h"
#include "Unreached/RightBarButtonsView.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/HXAlphaButton.h"
#include "tools/walk/IndexPage.h"
#include "tools/walk/ScriptRunner.h"
#include "tools/walk/WalkHost.h"

namespace {

namespace fs = std::filesystem;

ui::LabelPtr label(const ui::Rect& frame, const std::string& text, double size, long colour) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setText(text);
    made->setFont(ui::Font::systemFontOfSize(size));
    made->setTextColor(UIColorHelper::colorWithHex(colour));
    made->setTextAlignment(ui::NSTextAlignmentCenter);
    made->setNumberOfLines(0);
    made->setBackgroundColor(ui::Color::clearColor());
    return made;
}

// A screen without a bar, filled with one colour and a caption in the middle.
HXViewControllerPtr plainScreen(long colour, const std::string& caption) {
    auto screen = std::make_shared<HXViewController>();
    screen->setHasNavigationBar(false);
    auto view = screen->view();
    view->setBackgroundColor(UIColorHelper::colorWithHex(colour));
    const ui::Rect b = view->bounds();
    view->addSubview(label({0, b.size.height / 2 - 40, b.size.width, 80}, caption, 20, 0x333333));
    return screen;
}

// The drawer: a white top screen over a blue left and a green right screen.
HXViewControllerPtr drawer() {
    auto top = plainScreen(0xffffff, "顶层屏幕\n向右拖出左侧，向左拖出右侧");
    auto left = plainScreen(0xcfe3f7, "左侧屏幕");
    auto right = plainScreen(0xd5efd2, "右侧屏幕");
    // The side captions sit where the open top screen leaves them visible.
    left->view()->subviews().back()->setFrame({0, 240, 232, 80});
    right->view()->subviews().back()->setFrame({64, 240, 256, 80});
    return HXSlideController::initWithTopController(top, left, right);
}

// The owner of a tab strip: its titles and the page under it naming the selected tab.
class TabOwner : public HXSlideTabDelegate {
public:
    explicit TabOwner(std::vector<std::string> titles) : titles_(std::move(titles)) {}
    std::vector<std::string> tabTitles(HXSlideTab&) override { return titles_; }
    void slideTabViewDidSelectTab(HXSlideTab&, int index) override {
        if (page && index >= 0 && index < static_cast<int>(titles_.size()))
            page->setText("选中：" + titles_[index]);
    }
    ui::LabelPtr page;

private:
    std::vector<std::string> titles_;
};

class TabScreen : public HXViewController {
public:
    TabScreen(std::vector<std::string> titles, bool badge)
        : owner_(std::make_shared<TabOwner>(std::move(titles))) {
        setHasNavigationBar(false);
        badge_ = badge;
    }
    void viewDidLoad() override {
        HXViewController::viewDidLoad();
        auto root = view();
        root->setBackgroundColor(ui::Color::whiteColor());
        const double width = root->bounds().size.width;
        strip_ = std::make_shared<HXSlideTab>(ui::Rect{0, 0, width, double(HXSlideTab::slideTabHeight())});
        strip_->setSlideTabDelegate(owner_);
        if (badge_) strip_->addBadgeButtonWithTarget({}, "moreChannels", nullptr);
        root->addSubview(strip_);
        strip_->buildUI();
        strip_->scrollToTab(0);
        if (badge_) strip_->showBadge();
        owner_->page =
            label({0, 200, width, 60}, "选中：" + owner_->tabTitles(*strip_).front(), 18, 0x666666);
        root->addSubview(owner_->page);
    }

private:
    std::shared_ptr<TabOwner> owner_;
    std::shared_ptr<HXSlideTab> strip_;
    bool badge_ = false;
};

// A few kept articles, newest first, as the store would answer them.
std::vector<std::shared_ptr<FavoriteAbstract>> keptArticles() {
    struct Row {
        const char* title;
        const char* kept;
        bool video;
    };
    const Row rows[] = {
        {"草原上的那达慕：摔跤、赛马与射箭", "2026-03-05 09:07", false},
        {"马头琴的传说", "2026-03-04 21:30", true},
        {"长调民歌的唱法与它的历史，从古老的牧歌到今天的舞台", "2026-03-02 08:15", false},
        {"每日一句：你好，朋友", "2026-02-27 18:40", false},
    };
    ns::DateFormatter formatter("yyyy-MM-dd HH:mm");
    std::vector<std::shared_ptr<FavoriteAbstract>> list;
    int id = 1001;
    for (const Row& row : rows) {
        AbstractPtr item =
            row.video ? AbstractPtr(std::make_shared<VideoAbstract>()) : std::make_shared<NewsAbstract>();
        item->setAbstractId(std::to_string(id++));
        item->setTitle(std::string(row.title));
        auto favorite = std::make_shared<FavoriteAbstract>();
        favorite->setAbstract(item);
        favorite->setCollectionTime(formatter.dateFromString(row.kept));
        list.push_back(favorite);
    }
    return list;
}

// The favourites screen, fed with the kept articles once the store (which holds none here) has answered the
// screen's own question and the screen has shown that answer, so the empty answer never comes after them
// however long the store takes.
HXViewControllerPtr favourites() {
    auto screen = FavoriteViewController::create();
    screen->view();
    std::weak_ptr<FavoriteViewController> weak = screen;
    static ns::NotificationObservation storeAnswered;
    storeAnswered = ns::NotificationCenter::defaultCenter().observe(
        GetFavoriteData_Notification, nullptr, [weak](const ns::Notification&) {
            dispatch::Queue::main()->async([weak] {
                auto shown = weak.lock();
                if (!shown || !shown->favoriteNewsView()) return;
                shown->favoriteNewsView()->refreshFavoriteNewsView(keptArticles());
                shown->hiddenRightButton(false);
            });
        });
    return screen;
}

// A plain page under the swipe hint.
HXViewControllerPtr coachMark() {
    auto screen = plainScreen(0x8a8a8a, "");
    std::weak_ptr<HXViewController> weak = screen;
    ns::performAfter(screen, "hint", ns::Value(), 0.1, [weak] {
        if (auto shown = weak.lock()) HXGuidePageManager::rightOrLeftSlidePage(shown->view());
    });
    return screen;
}

// Two bars: the article set (share, like, favourite; liked and favourited) and the picture browser's set.
class BarButtonsScreen : public HXViewController {
public:
    BarButtonsScreen() { setHasNavigationBar(false); }
    void viewDidLoad() override {
        HXViewController::viewDidLoad();
        auto root = view();
        root->setBackgroundColor(ui::Color::whiteColor());
        addBar(root, 0, 0x333333, false, "文章：分享、赞、收藏（已赞、已收藏）");
        addBar(root, 160, 0x000000, true, "图片浏览：PB 图标");
    }

private:
    void addBar(const ui::ViewPtr& root, double y, long colour, bool pictures, const std::string& caption) {
        const double width = root->bounds().size.width;
        auto bar = ui::View::create({0, y, width, 64});
        bar->setBackgroundColor(UIColorHelper::colorWithHex(colour));
        root->addSubview(bar);
        auto group = std::make_shared<RightBarButtonsView>();
        group->addShareBarButtonWithTarget({}, "share", nullptr);
        group->addLikeButtonWithTarget({}, "like", nullptr);
        group->addFavoriteButtonWithTarget({}, "favorite", nullptr);
        if (pictures) {
            group->setPBShareButtonImage();
            group->setPBLikeButtonLikeImage();
            group->setPBFavoriteButtonFavoriteImage();
        } else {
            group->setShareButtonImage();
            group->setLikeButtonLikedImage();
            group->setFavoriteButtonFavoritedImage();
        }
        // Under the status bar's band, as in a bar from system 7.
        group->setFrame(ui::RectOffset(group->frame(), 0, 20));
        bar->addSubview(group);
        root->addSubview(label({0, y + 72, width, 40}, caption, 14, 0x666666));
        groups_.push_back(group);
    }
    std::vector<std::shared_ptr<RightBarButtonsView>> groups_;
};

const std::map<std::string, std::function<HXViewControllerPtr()>>& components() {
    static const std::map<std::string, std::function<HXViewControllerPtr()>> table = {
        {"drawer", drawer},
        {"tabs-centred",
         [] {
             return std::make_shared<TabScreen>(std::vector<std::string>{"推荐", "学习", "音乐"}, true);
         }},
        {"tabs-scrolled",
         [] {
             return std::make_shared<TabScreen>(
                 std::vector<std::string>{"推荐", "学习材料", "经典美文", "每日推荐", "音乐欣赏", "通知公告",
                                          "视频直播", "更多频道"},
                 false);
         }},
        {"favourites", favourites},
        {"coach-mark", coachMark},
        {"bar-buttons", [] { return std::make_shared<BarButtonsScreen>(); }},
    };
    return table;
}

// The gallery's delegate: one plain window whose root is the component shown last.
class ComponentGalleryDelegate : public ui::ApplicationDelegate {
public:
    std::string className() const override { return "ComponentGalleryDelegate"; }
    bool didFinishLaunchingWithOptions(ui::Application&, const ns::Dictionary&) override {
        if (!window()) setWindow(ui::Window::create(ui::Screen::mainScreen().bounds()));
        if (!window()->rootViewController()) window()->setRootViewController(plainScreen(0xffffff, "组件"));
        window()->makeKeyAndVisible();
        return true;
    }
};

bool showComponent(const std::string& name) {
    auto found = components().find(name);
    auto delegate = ui::Application::sharedApplication().delegate();
    if (found == components().end() || !delegate) return false;
    if (!delegate->window()) delegate->setWindow(ui::Window::create(ui::Screen::mainScreen().bounds()));
    auto& application = ui::Application::sharedApplication();
    application.setStatusBarHidden(false);
    delegate->window()->setRootViewController(found->second());
    // A walk may ask before the launch has finished; the launch then keeps this root.
    delegate->window()->makeKeyAndVisible();
    return true;
}

// The walk's snapshots as it named its files: "NN-name.png", with "NN-name.txt" beside it for a dump.
std::vector<walk::WalkSnapshot> snapshotsIn(const std::string& folder) {
    std::vector<walk::WalkSnapshot> shots;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file.size() < 8 || !std::isdigit(static_cast<unsigned char>(file[0])) ||
            !std::isdigit(static_cast<unsigned char>(file[1])) || file[2] != '-' || !file.ends_with(".png"))
            continue;
        walk::WalkSnapshot shot;
        shot.number = std::stoi(file.substr(0, 2));
        shot.name = file.substr(3, file.size() - 7);
        shot.file = file;
        const std::string dump = file.substr(0, file.size() - 4) + ".txt";
        if (fs::exists(fs::path(folder) / dump, error)) shot.dumpFile = dump;
        shots.push_back(shot);
    }
    std::sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
    return shots;
}

}  // namespace

int main(int argc, char** argv) {
    ui::blockTerminationSignals();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string indexPage;
    if (arguments.size() >= 2 && arguments[0] == "--index") {
        indexPage = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    walk::ParsedWalkOptions parsed = walk::parseWalkOptions(arguments);
    if (!parsed.error.empty() || indexPage.empty() || !parsed.walk.script) {
        std::fprintf(stderr, "usage: dq-components --index PAGE --script FILE [dq-walk's other options]\n%s",
                     parsed.error.empty() ? "" : (parsed.error + "\n").c_str());
        return ui::kHostExitUsage;
    }
    // The libraries' parts of the launch as the app has them; the gallery's own delegate hosts the
    // components.
    ProjectAppDelegate::registerLibraries();
    static std::once_flag once;
    std::call_once(
        once, [] { ns::ClassRegistry::registerClass<ComponentGalleryDelegate>("ComponentGalleryDelegate"); });
    parsed.host.delegateClass = "ComponentGalleryDelegate";
    walk::setComponentHost(showComponent);
    int status = walk::runWalkHost(parsed, argc, argv);

    const std::string folder = fs::absolute(parsed.walk.outputFolder).lexically_normal().string();
    const fs::path page = fs::absolute(indexPage).lexically_normal();
    const std::string relative = fs::relative(folder, page.parent_path()).string();
    const std::string section = walk::renderSnapshotSection("Components", relative, snapshotsIn(folder));
    if (!walk::addSectionToIndexPage(page.string(), section)) {
        std::fprintf(stderr, "dq-components: cannot add the components to %s\n", page.string().c_str());
        status = status == 0 ? 1 : status;
    }
    std::fflush(nullptr);
    std::_Exit(status);
}
