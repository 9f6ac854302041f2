// The audio screens an item opens: the music page set up by opening a song.

#include <gtest/gtest.h>

#include "Audio/PlayerSuperViewController.h"
#include "Core/CoreDunMar.h"
#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Sandbox.h"
#include "Model/AbstractSelectAction.h"
#include "Model/MusicAbstract.h"
#include "Model/Track.h"
#include "Shell/HXSetNavigationTitle.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/UIKitTesting.h"
#include "support/TempDir.h"

namespace {

class AudioScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoreDunMar::cleanUp();
        ns::setHomeDirectory(home.path());
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        AbstractScreens::setPushRoute([this](ui::ViewController&, const ui::ViewControllerPtr& screen, bool) {
            pushed.push_back(screen);
        });
    }
    void TearDown() override {
        AbstractScreens::setPushRoute(nullptr);
        CoreDunMar::cleanUp();
    }

    // The title label sits inside the title view of the screen's own bar.
    static std::string barTitle(ui::ViewController& screen) {
        auto titleView = screen.navigationItem()->titleView();
        if (!titleView) return "";
        for (const auto& subview : titleView->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(subview)) return label->text();
        return "";
    }

    ui::testing::UIKitTestScope uikit;
    testing_support::TempDir home;
    std::vector<ui::ViewControllerPtr> pushed;
};

TEST_F(AudioScreensTest, OpeningASongSetsUpTheMusicPage) {
    ns::Array list;
    for (const char* name : {"山间的小路", "月亮升起来"}) {
        auto song = std::make_shared<MusicAbstract>();
        song->setTitle(name);
        song->setAuthor(std::string("歌手") + name);
        song->setPlayURL(std::string("http://audio/") + name);
        list.push_back(ns::Value(song));
    }
    auto tapped = list[1].objectAs<MusicAbstract>();
    auto sender = std::make_shared<ui::ViewController>();
    AbstractSelectAction::selectAction(tapped, *sender,
                                       {{AbstractSelectAction::kFurtherInfoMusicList, ns::Value(list)},
                                        {AbstractSelectAction::kFurtherInfoCurrentIndex, ns::Value(1)}});
    ASSERT_EQ(pushed.size(), 1u);
    auto page = std::dynamic_pointer_cast<PlayerSuperViewController>(pushed[0]);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tracks().size(), 2u);
    EXPECT_EQ(page->currentTrackIndex(), 1);
    EXPECT_FALSE(page->disableDownLoadBtn());
    page->setDisableDownLoadBtn(true);
    EXPECT_FALSE(page->disableDownLoadBtn()) << "too late once the player has its tracks";

    page->view();
    EXPECT_EQ(barTitle(*page), "月亮升起来");
    EXPECT_EQ(page->nameLabel()->text(), "歌手月亮升起来");

    // The app's one bar plays the list from the tapped song under the photo, and stops with the page.
    const auto& bar = PlayerSuperViewController::playerViewController();
    EXPECT_EQ(bar->view()->superview(), page->view());
    EXPECT_EQ(bar->currentTrackIndex(), 1u);
    EXPECT_TRUE(bar->streamer());
    pushed.clear();
    page.reset();
    EXPECT_FALSE(bar->streamer());
    EXPECT_FALSE(bar->view()->superview());
}

}  // namespace
