// The audio screens an item opens: the music page set up by opening a song, and the dialogue study screen
// listing the lines the data manager announces for its own study item.

#include <gtest/gtest.h>

#include <filesystem>

#include "Audio/DialogueViewController.h"
#include "Audio/PlayerSuperViewController.h"
#include "Audio/RecoderController.h"
#include "Core/CoreDunMar.h"
#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Model/AbstractSelectAction.h"
#include "Model/MusicAbstract.h"
#include "Model/NotificationVocabulary.h"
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

TEST_F(AudioScreensTest, DialogueScreenListsTheLinesOfItsOwnItem) {
    auto subject = std::make_shared<SubjectAbstract>();
    subject->setAbstractId("1025");
    subject->setTitle("Saimu loyi gu");
    subject->setContent("你好，最近怎么样？");
    auto screen = std::make_shared<DialogueViewController>();
    screen->setSubjectAbstract(subject);
    screen->view();
    EXPECT_EQ(barTitle(*screen), "Saimu loyi gu");
    EXPECT_EQ(screen->linesLabel()->text(), "你好，最近怎么样？");

    auto lineOf = [](const std::string& title, const std::string& content) {
        auto line = std::make_shared<RecordAbstract>();
        line->setTitle(title);
        line->setContent(content);
        return ns::Value(line);
    };
    auto other = std::make_shared<SubjectAbstract>();
    other->setAbstractId("9");
    auto post = [&](const AbstractPtr& about, ns::Array lines) {
        ns::NotificationCenter::defaultCenter().post(
            kGetRecordAbstractsList_Notification, nullptr,
            {{futherKey_SubjectAbstract, ns::Value(about)},
             {receive_result, data_correct},
             {futherKey_AbstractsList, ns::Value(std::move(lines))}});
    };
    post(other, {lineOf("别的", "不是这个")});
    EXPECT_TRUE(screen->lines().empty());
    post(subject, {lineOf("Saimu", "你好"), lineOf("Loyi gu", "最近怎么样")});
    ASSERT_EQ(screen->lines().size(), 2u);
    EXPECT_EQ(screen->linesLabel()->text(), "你好，最近怎么样？\nSaimu  你好\nLoyi gu  最近怎么样");

    // The record button records the first line's reading, its ring at the level; a second tap ends it.
    screen->lines().front()->setPlayURL(std::string("http://127.0.0.1:1/line-1.mp3"));
    screen->recordButton()->sendActionsForControlEvents(ui::UIControlEventTouchUpInside);
    auto recoder = RecoderController::defaultRecoder();
    EXPECT_TRUE(recoder->isRecoding());
    EXPECT_EQ(screen->recordButton()->imageName(), "dialogue_pause");
    ns::testing::advance(4.1);
    EXPECT_EQ(screen->recordButton()->doneText(), std::optional<std::string>("完成"));
    screen->recordButton()->sendActionsForControlEvents(ui::UIControlEventTouchUpInside);
    EXPECT_FALSE(recoder->isRecoding());
    EXPECT_EQ(screen->recordButton()->imageName(), "dialogue_record");
    EXPECT_FALSE(screen->recordButton()->doneText());
    EXPECT_TRUE(std::filesystem::exists(*screen->recordPath()));
    screen.reset();
    EXPECT_TRUE(recoder->delegate().expired());
}

}  // namespace
