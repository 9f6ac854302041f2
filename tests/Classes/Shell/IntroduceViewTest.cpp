// The first-run introduction: its pages and start button, the half point past the last page that ends it, the
// completion that runs once and before the window slides away, one introduction at a time, and a bundle
// without pictures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/ManualClock.h"
#include "Foundation/PropertyListSerialization.h"
#include "Shell/HXIntroduceView.h"
#include "UIKit/Application.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewFinder.h"
#include "support/TempDir.h"
#include "support/ViewDumpFixture.h"

namespace {

using ns::testing::advance;
using ns::testing::runUntilIdle;

class IntroduceViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ns::Bundle::setSettingsOverride(ns::JSONSerialization::JSONObjectWithData(
            R"({"platform": {"screen": {"width": 320, "height": 480, "scale": 2}}})"));
        ns::Bundle::setMainBundlePath(bundle.path());
    }
    void TearDown() override {
        // No introduction outlives its test: the one still up goes without its completion.
        if (auto view = shownView()) {
            view->setComplete(nullptr);
            view->hide();
        }
        advance(1);
        ns::Bundle::setSettingsOverride(std::nullopt);
    }

    // The bundle's page list; the pictures themselves are not there, so every page is empty.
    void writePageList(const std::vector<std::string>& names) {
        ns::Array list;
        for (const auto& name : names) list.push_back(ns::Value(name));
        auto data = ns::PropertyListSerialization::dataWithPropertyList(
            ns::Value(list), ns::PropertyListSerialization::NSPropertyListXMLFormat_v1_0);
        ASSERT_TRUE(data);
        ASSERT_TRUE(ns::writeToFile(*data, bundle.file(kIntroduceImagesFileName)));
    }
    // The visible window that shows an introduction; none when none shows.
    static ui::WindowPtr introductionWindow() { return ui::testing::findWindowWith<HXIntroduceView>(); }
    static std::shared_ptr<HXIntroduceView> shownView() {
        return ui::testing::findView<HXIntroduceView>(introductionWindow());
    }
    // The start button, the one button of the introduction.
    static ui::ButtonPtr startButtonOf(const std::shared_ptr<HXIntroduceView>& view) {
        return ui::testing::findView<ui::Button>(view);
    }
    // The paging row of pictures.
    static std::shared_ptr<ui::ScrollView> pagesOf(const std::shared_ptr<HXIntroduceView>& view) {
        return ui::testing::findView<ui::ScrollView>(view);
    }

    testing_support::TempDir bundle;
    int completions = 0;
};

TEST_F(IntroduceViewTest, PagesFillTheScreenAndHalfAPointPastTheLastEndsIt) {
    writePageList({"introduce_1", "introduce_2", "introduce_3"});
    HXIntroduceView::showWithComplete([this] { ++completions; });
    auto window = introductionWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowLevel(), ui::UIWindowLevelStatusBar + 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isKeyWindow());
    auto view = shownView();
    ASSERT_TRUE(view);
    auto scroll = pagesOf(view);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->contentSize(), (ui::Size{960.5, 480}));
    ASSERT_EQ(scroll->subviews().size(), 3u);
    EXPECT_EQ(scroll->subviews()[2]->frame(), (ui::Rect{640, 0, 320, 480}));
    ASSERT_TRUE(startButtonOf(view));
    EXPECT_EQ(startButtonOf(view)->superview(), scroll->subviews()[2]);
    EXPECT_EQ(startButtonOf(view)->frame(), (ui::Rect{120, 434, 80, 46}));
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*window), "introduction"));

    scroll->setContentOffset({640, 0});
    runUntilIdle();
    EXPECT_EQ(completions, 0) << "the last page alone ends nothing";
    EXPECT_FALSE(ui::testing::animationsRunning()) << "nothing slides away";

    scroll->setContentOffset({640.5, 0});
    EXPECT_EQ(completions, 0) << "the hiding waits until the scroll call-back has returned";
    runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(introductionWindow(), window) << "still up while it slides away";
    EXPECT_TRUE(ui::testing::animationsRunning());
    advance(HXIntroduceView::kHideDuration + 0.1);
    EXPECT_FALSE(introductionWindow());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(ui::testing::animationsRunning()) << "done sliding";
    EXPECT_EQ(window->frame().origin.x, -340) << "slid out to the left";
}

TEST_F(IntroduceViewTest, CompletionRunsOnceAndBeforeTheWindowMoves) {
    writePageList({"introduce_1", "introduce_2"});
    double windowXAtCompletion = -1;
    HXIntroduceView::showWithComplete([&] {
        ++completions;
        windowXAtCompletion = introductionWindow()->frame().origin.x;
    });
    auto view = shownView();
    ASSERT_TRUE(view);
    pagesOf(view)->setContentOffset({320, 0});
    ui::testing::tap(startButtonOf(view));
    ui::testing::tap(startButtonOf(view));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(windowXAtCompletion, 0);

    // While it slides away no second introduction starts, and its completion never runs.
    int ignored = 0;
    HXIntroduceView::showWithComplete([&] { ++ignored; });
    advance(HXIntroduceView::kHideDuration + 0.1);
    EXPECT_EQ(ignored, 0);
    EXPECT_FALSE(introductionWindow());

    // Once it is gone a new one shows.
    HXIntroduceView::showWithComplete([&] { ++ignored; });
    EXPECT_TRUE(introductionWindow());
    EXPECT_EQ(ignored, 0);
}

TEST_F(IntroduceViewTest, SinglePageCarriesTheStartButtonAndASwipeOnItEnds) {
    writePageList({"introduce_1"});
    HXIntroduceView::showWithComplete([this] { ++completions; });
    auto view = shownView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(startButtonOf(view));
    EXPECT_EQ(startButtonOf(view)->superview(), pagesOf(view)->subviews()[0]);
    pagesOf(view)->setContentOffset({0.5, 0});
    runUntilIdle();
    EXPECT_EQ(completions, 1);
}

TEST_F(IntroduceViewTest, WithoutPicturesTheCompletionRunsAtOnceAndNoWindowShows) {
    // No list at all, an empty one, and one without a single name.
    HXIntroduceView::showWithComplete([this] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(introductionWindow());

    writePageList({});
    HXIntroduceView::showWithComplete([this] { ++completions; });
    EXPECT_EQ(completions, 2);

    ASSERT_TRUE(ns::writeToFile(ns::Data{'x', 'y'}, bundle.file(kIntroduceImagesFileName)));
    HXIntroduceView::showWithComplete([this] { ++completions; });
    EXPECT_EQ(completions, 3);
    EXPECT_FALSE(introductionWindow());
    EXPECT_TRUE(ui::Application::sharedApplication().windows().empty());
}

}  // namespace
