/*
 * Exercises the second-level list screen through a small subclass that observes a test
 * notification. Each posted reply carries a status, a result and a row array, and the base
 * controller decides from them whether to fill dataArray and the table and stop the loading cover,
 * or to keep the rows, put the cover into its retry state and maybe show the data-error tip. The
 * cover and tip makers are replaced with recording versions before any screen builds its view.
 * Further tests check layout, z-order, the back arrow and a shorter screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/BindWeak.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Object.h"
#include "Model/NotificationVocabulary.h"
#include "Shell/HXSecondLevelController.h"
#include "Shell/ShellWidgets.h"
#include "ShellTestSupport.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/TableViewCell.h"

// Stand-ins for the loading cover and the toasts, which live in the widget library above the shell. They are
// swapped in for the makers the widget library installs in the app.
class FakeCoverView : public ui::View, public HXActivityIndicatorCovering {
public:
    // Hidden until a reply comes in; calls records which of the two cover methods the controller
    // used.
    FakeCoverView() { setHidden(true); }
    void stopAnimating() override {
        setHidden(true);
        calls.push_back("stop");
    }
    void stopAnimationWithRetryAction(std::function<void()> action,
                                      std::weak_ptr<const void> target) override {
        setHidden(false);
        // Records "retry with action" when either an action or a still-live target is passed, so
        // the failure test's expected "retry" means the controller passes neither.
        calls.push_back(action || !target.expired() ? "retry with action" : "retry");
    }
    std::vector<std::string> calls;
};

class FakeTips {
public:
    static void showDataErrorTextOnly() { ++shown(); }
    // A function-local static shared by every test in the process, so the fixture and each failure
    // case reset it to zero.
    static int& shown() {
        static int count = 0;
        return count;
    }
};

// Overrides the makers installed before each test, which make no cover and show no tip; it has to
// run before the screen loads its view, which is why SetUp calls it before pushing.
void useStandInCoverAndTips() {
    ShellWidgets::activityIndicatorCoverViewMaker().replace([] { return std::make_shared<FakeCoverView>(); });
    ShellWidgets::dataErrorTip().replace([] { FakeTips::showDataErrorTextOnly(); });
}

namespace {

using namespace shell_testing;

constexpr const char* kListNotification = "HXTestListNotification";

// The shape of the my-recordings list: observes a list notification and makes plain rows.
class RecordingsScreen : public HXSecondLevelController {
public:
    RecordingsScreen() { setTitle("我的录音"); }
    void addNotifications() override {
        // Bound through a weak pointer, so the observation stored in the screen never holds a
        // strong reference back to it.
        std::weak_ptr<RecordingsScreen> weak = sharedAs<RecordingsScreen>();
        observation_ = ns::NotificationCenter::defaultCenter().observe(
            kListNotification, nullptr,
            ns::bindWeak(weak, &RecordingsScreen::getMyAbstractsList_Notification));
    }
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return ui::TableViewCell::create(ui::UITableViewCellStyleDefault, "row");
    }
    std::shared_ptr<FakeCoverView> cover() const {
        return std::dynamic_pointer_cast<FakeCoverView>(coverView());
    }

private:
    ns::NotificationObservation observation_;
};

void post(const ns::Dictionary& userInfo) {
    // The tests check the screen straight after posting, so they rely on the notification being
    // delivered within this call.
    ns::NotificationCenter::defaultCenter().post(kListNotification, {}, userInfo);
}

// Status and result go in as strings; rows always go under futherKey_MyAbstracts, even when the
// array is empty.
ns::Dictionary reply(const char* status, const char* result, ns::Array rows) {
    ns::Dictionary info{{http_responsecode, ns::Value(status)}, {receive_result, ns::Value(result)}};
    info.set(futherKey_MyAbstracts, ns::Value(std::move(rows)));
    return info;
}

class SecondLevel : public ::testing::Test {
protected:
    Log log;
    std::shared_ptr<LoggedScreen> root = makeScreen("root", &log);
    StackInWindow shown{root, &log};
    std::shared_ptr<RecordingsScreen> screen = std::make_shared<RecordingsScreen>();

    void SetUp() override {
        useStandInCoverAndTips();
        FakeTips::shown() = 0;
        // Unanimated, so the screen is on the stack with its view loaded before any test posts.
        shown.stack->pushViewController(screen, false);
    }
};

TEST_F(SecondLevel, AGoodListFillsTheTableAndHidesTheCover) {
    post(reply("200", data_correct, ns::Array{ns::Value("a"), ns::Value("b"), ns::Value("c")}));
    EXPECT_EQ(screen->dataArray().size(), 3u);
    EXPECT_EQ(screen->cover()->calls, (std::vector<std::string>{"stop"}));
    EXPECT_TRUE(screen->cover()->isHidden());
    EXPECT_EQ(screen->contentTableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(screen->contentTableView()->visibleCells().size(), 3u);
}

TEST_F(SecondLevel, FailuresShowAnInertRetryStateAndKeepTheRows) {
    // Seeds one row so each failure case can show that the old rows survive.
    post(reply("200", data_correct, ns::Array{ns::Value("kept")}));
    struct Case {
        const char* what;
        ns::Dictionary info;
        int tips;
    };
    ns::Dictionary missingRows{{http_responsecode, ns::Value("200")}};
    ns::Dictionary wrongType = reply("200", data_correct, {});
    wrongType.set(futherKey_MyAbstracts, ns::Value("not a list"));
    // Each case is a different way a reply can fail; only a data_error result with a 200 status
    // also asks for the data-error tip.
    const Case cases[] = {
        {"empty list", reply("200", data_correct, {}), 0},
        {"no rows", missingRows, 0},
        {"rows of the wrong type", wrongType, 0},
        {"no response", reply("0", data_correct, ns::Array{ns::Value("x")}), 0},
        {"server error", reply("500", data_correct, ns::Array{ns::Value("x")}), 0},
        {"no status at all", ns::Dictionary{}, 0},
        {"data error", reply("200", data_error, ns::Array{ns::Value("x")}), 1},
    };
    for (const Case& c : cases) {
        screen->cover()->calls.clear();
        FakeTips::shown() = 0;
        post(c.info);
        // Every failure ends in the plain retry state, with the cover shown over the kept row.
        EXPECT_EQ(screen->cover()->calls, (std::vector<std::string>{"retry"})) << c.what;
        EXPECT_FALSE(screen->cover()->isHidden()) << c.what;
        EXPECT_EQ(FakeTips::shown(), c.tips) << c.what;
        EXPECT_EQ(screen->dataArray(), (ns::Array{ns::Value("kept")})) << c.what;
        EXPECT_EQ(screen->contentTableView()->numberOfRowsInSection(0), 1) << c.what;
    }
}

TEST_F(SecondLevel, LayoutUnderTheBarWithTheCoverAboveTheTable) {
    auto view = screen->view();
    EXPECT_EQ(view->backgroundColor(), ui::Color::whiteColor());
    auto table = screen->contentTableView();
    // The table begins at y 64 and takes the rest of the 568-point-tall screen: 568 - 64 = 504
    // points of height.
    EXPECT_EQ(table->frame(), (ui::Rect{0, 64, 320, 568 - 64}));
    EXPECT_EQ(table->separatorStyle(), ui::UITableViewCellSeparatorStyleNone);
    EXPECT_EQ(screen->coverView()->frame(), view->bounds());
    const auto& subviews = view->subviews();
    auto at = [&](const ui::ViewPtr& v) {
        return std::find(subviews.begin(), subviews.end(), v) - subviews.begin();
    };
    // Order from the bottom: the table, then the cover, then the navigation bar, so the cover
    // hides the table but not the bar.
    EXPECT_GT(at(screen->coverView()), at(table));
    EXPECT_GT(at(screen->navigationBar()), at(screen->coverView()));
    auto title =
        std::dynamic_pointer_cast<ui::Label>(screen->navigationItem()->titleView()->subviews().at(0));
    EXPECT_EQ(title->text(), "我的录音");
}

TEST_F(SecondLevel, TheBackArrowPops) {
    auto back = screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    // Lays out the bar so the back button's custom view has its frame before the tap is aimed at
    // it.
    screen->navigationBar()->layoutIfNeeded();
    ui::testing::tap(back->customView());
    ns::testing::advance(0.3);
    EXPECT_EQ(shown.stack->currentViewController(), root);
    EXPECT_EQ(screen->view()->superview(), nullptr);
}

TEST(SecondLevelLayout, OnAShortScreenTheTableTakesWhatTheBarLeaves) {
    // A 320 by 480 screen through the settings, set before the screen builds its view and cleared
    // at the end.
    ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{
        {"platform",
         ns::Dictionary{{"screen", ns::Dictionary{{"width", 320}, {"height", 480}, {"scale", 2}}}}}}));
    auto screen = std::make_shared<RecordingsScreen>();
    screen->view();
    // On 480 points of height the table again starts at 64 and gets 480 - 64 = 416.
    EXPECT_EQ(screen->contentTableView()->frame(), (ui::Rect{0, 64, 320, 416}));
    screen->appendTable();
    EXPECT_EQ(screen->contentTableView()->contentSize().height, 50);
    ns::Bundle::setSettingsOverride(std::nullopt);
}

}  // namespace
