// The downloaded-lines list: read from the store with the empty look (also for a store that cannot be read),
// lines played from their files, the swipe-delete that stops the selected row's sound first and keeps the
// selection's row number with the next line laid out as its own, the last line gone taking the footer, and
// files that are not sound or are gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Audio/DialogueView.h"
#include "Audio/LocalAudioPlayer.h"
#include "Audio/MyDownloadController.h"
#include "AudioTestSupport.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Foundation/WorkInFlight.h"
#include "Model/NewsManager.h"
#include "Model/RecordAbstract.h"
#include "UIKit/NavigationItem.h"
#include "Utility/DataBase/HXDataBase.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "support/ViewDumpFixture.h"

namespace {

using audio_testing::fixture;

class MyDownloadListTest : public audio_testing::AudioFixture {
protected:
    void TearDown() override {
        window->setRootViewController(nullptr);
        screen.reset();
        LocalAudioPlayer::defaultPlayer()->stopPlayer();
        AudioFixture::TearDown();
    }

    std::shared_ptr<NewsManager> news() { return newsManagerOf(*CoreDunMar::sharedCore()); }

    // A downloaded line, its file a copy of `sound` (empty: no file). Stored one clock second after the one
    // before, so the newest-first order is known.
    std::shared_ptr<RecordAbstract> download(const std::string& id, const std::string& sound,
                                             const std::string& title = "") {
        auto line = std::make_shared<RecordAbstract>();
        line->setAbstractId(id);
        line->setTitle(title.empty() ? "Saimu loyi " + id : title);
        line->setContent("第" + id + "句");
        line->setSource("sai " + id);
        line->setPlayURL("http://127.0.0.1:1/dialogue-" + id + ".mp3");
        if (!sound.empty())
            std::filesystem::copy_file(sound, *NewsManager::remoteRecordPathForKey(line->playURL()),
                                       std::filesystem::copy_options::overwrite_existing);
        ns::testing::advance(1);
        EXPECT_TRUE(news()->saveDialogueToDownLoad(line));
        return line;
    }

    void open() {
        screen = std::make_shared<MyDownloadController>();
        window->setRootViewController(screen);
        ns::testing::runUntilIdle();
        ns::testing::spinUntil(
            [&] {
                ns::testing::runUntilIdle();
                return !screen->coverView()->isAnimating();
            },
            10);
        ns::testing::runUntilIdle();
    }
    std::shared_ptr<DialogueView> row(long index) { return screen->dialogueViewForRow(index); }
    // Whether any row shows itself selected (its button bar).
    bool anyRowSelected() {
        for (long i = 0; i < static_cast<long>(screen->dataArray().size()); ++i)
            if (auto view = row(i); view && view->selected()) return true;
        return false;
    }
    void swipeDelete(long index) {
        auto table = screen->contentTableView();
        table->scrollToRowAtIndexPath({0, index}, ui::UITableViewScrollPositionTop, false);
        table->layoutIfNeeded();
        ASSERT_TRUE(ui::testing::swipeToDelete(*table, {0, index}));
        table->commitDeleteConfirmation();
        ns::testing::runUntilIdle();
    }
    static void press(const std::shared_ptr<ui::Control>& control) {
        control->sendActionsForControlEvents(ui::UIControlEventTouchUpInside);
    }
    // The row is laid out from its own line: texts and the selected height its texts give.
    void expectLaidOutAs(long index, const RecordAbstract& line) {
        auto view = row(index);
        ASSERT_TRUE(view) << index;
        EXPECT_EQ(view->titleLabel()->text(), line.title().value_or(""));
        EXPECT_EQ(view->chTitleLabel()->text(), line.content().value_or(""));
        EXPECT_EQ(view->viewHeight(), DialogueView::heightInfoForAbstract(line)->viewHeight);
    }

    std::shared_ptr<LocalAudioPlayer> local = LocalAudioPlayer::defaultPlayer();
    std::shared_ptr<MyDownloadController> screen;
};

TEST_F(MyDownloadListTest, NoDownloadsOrAnUnreadableStoreShowOnlyTheEmptyCover) {
    struct Case {
        const char* name;
        bool dropTable;
    };
    for (const Case& c : {Case{"no downloads", false}, Case{"the table cannot be read", true}}) {
        SCOPED_TRACE(c.name);
        if (c.dropTable) {
            ASSERT_TRUE(HXDataBase::sharedDataBase()->database()->executeUpdate(
                "drop table DQ_DialogueDBDownLoadTable_Name", {}));
        }
        open();
        EXPECT_FALSE(screen->coverView()->isHidden());
        EXPECT_EQ(screen->coverView()->textLabel()->text(), "没有下载记录");
        EXPECT_FALSE(screen->coverView()->retryButton()->isUserInteractionEnabled()) << "no retry";
        EXPECT_FALSE(screen->footerView());
        EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()) << "no share or download here";
        EXPECT_TRUE(toasts().empty()) << "a local store problem is no network or server failure";
        window->setRootViewController(nullptr);
        screen.reset();
    }
}

TEST_F(MyDownloadListTest, DeletingTheSelectedRowStopsItsSoundAndTheNextLineTakesItsPlace) {
    auto older = download("11", fixture("tone-3s.mp3"));
    auto newer = download("12", fixture("tone-3s.mp3"));
    open();
    ASSERT_EQ(screen->dataArray().size(), 2u);
    EXPECT_EQ(screen->dataArray()[0]->abstractId(), newer->abstractId()) << "newest first";
    EXPECT_EQ(screen->selectedIndex(), 0);
    ASSERT_TRUE(screen->footerView());
    EXPECT_TRUE(row(0)->selected());
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*window), "my-audio"));

    // Played from its downloaded file, with no request.
    press(row(0)->audioButton());
    ASSERT_TRUE(local->isPlaying());
    EXPECT_EQ(local->audioPlayer()->url().path(), *NewsManager::remoteRecordPathForKey(newer->playURL()));
    EXPECT_FALSE(screen->audioPlayer()) << "the network player is never made here";

    swipeDelete(0);
    EXPECT_FALSE(local->isPlaying()) << "stopped before the row went";
    EXPECT_FALSE(news()->isRemoteRecordAbstractExis(newer));
    EXPECT_FALSE(NewsManager::isRemoteRecordFileExist(newer->playURL()));
    ASSERT_EQ(screen->dataArray().size(), 1u);
    EXPECT_EQ(screen->selectedIndex(), 0);
    EXPECT_TRUE(row(0)->selected());
    expectLaidOutAs(0, *older);
    EXPECT_EQ(screen->contentTableView()->rectForRowAtIndexPath({0, 0}).size.height,
              DialogueView::heightInfoForAbstract(*older)->viewHeight);
}

TEST_F(MyDownloadListTest, DeletingARowAboveTheSelectionLaysOutTheLineThatMovedIn) {
    // Texts of different lengths, so a layout left from another line shows in the heights.
    std::vector<std::shared_ptr<RecordAbstract>> lines;
    for (int i = 0; i < 4; ++i)
        lines.push_back(
            download(std::to_string(20 + i), fixture("tone-3s.mp3"),
                     std::string(static_cast<size_t>(10 + 40 * i), 'a') + " " + std::to_string(i)));
    open();
    ASSERT_EQ(screen->dataArray().size(), 4u);
    screen->animateTable(*screen->contentTableView(), 2);
    ns::testing::runUntilIdle();
    ASSERT_EQ(screen->selectedIndex(), 2);
    ASSERT_TRUE(local->isPlaying());
    const auto movingIn = screen->dataArray()[3];

    swipeDelete(0);
    EXPECT_TRUE(local->isPlaying()) << "another row than the selected one: its sound goes on";
    EXPECT_EQ(screen->selectedIndex(), 2);
    screen->contentTableView()->scrollToRowAtIndexPath({0, 2}, ui::UITableViewScrollPositionMiddle, false);
    screen->contentTableView()->layoutIfNeeded();
    EXPECT_TRUE(row(2)->selected());
    expectLaidOutAs(2, *movingIn);
    for (long i = 0; i < 3; ++i) {
        const double own =
            DialogueView::heightInfoForAbstract(*screen->dataArray()[static_cast<size_t>(i)])->viewHeight;
        EXPECT_EQ(screen->contentTableView()->rectForRowAtIndexPath({0, i}).size.height,
                  i == 2 ? own : own - DialogueView::playButtonheight)
            << i;
    }
}

TEST_F(MyDownloadListTest, TheLastLineGoneShowsTheEmptyCoverAndTakesTheFooter) {
    download("31", fixture("tone-1s.wav"));
    open();
    ASSERT_TRUE(screen->footerView());
    ASSERT_TRUE(screen->footerView()->superview());
    swipeDelete(0);
    EXPECT_TRUE(screen->dataArray().empty());
    EXPECT_FALSE(screen->coverView()->isHidden());
    EXPECT_EQ(screen->coverView()->textLabel()->text(), "没有下载记录");
    EXPECT_FALSE(screen->footerView()->superview()) << "the footer is off the view";
}

TEST_F(MyDownloadListTest, ContinuousPlayRunsThroughTheFilesAndBadFilesDoNotStopIt) {
    const std::string notSound = home.file("not-sound.mp3");
    std::ofstream(notSound) << "no sound in here";
    download("41", fixture("tone-1s.wav"));
    download("42", "");        // its file was deleted behind the app's back
    download("43", notSound);  // a file that is not sound
    download("44", fixture("tone-1s.wav"));
    open();
    ASSERT_EQ(screen->dataArray().size(), 4u);

    press(continueSwitch());
    EXPECT_TRUE(continueSwitch()->isSelected());
    ASSERT_TRUE(playUntil([&] { return !continueSwitch()->isSelected(); }, 15));
    EXPECT_EQ(screen->selectedIndex(), 3) << "every line had its turn, to the end of the list";
    EXPECT_TRUE(screen->contentTableView()->isUserInteractionEnabled());

    // The list stays usable: the bad rows go with a swipe, the good ones still play.
    swipeDelete(1);
    swipeDelete(1);
    ASSERT_EQ(screen->dataArray().size(), 2u);
    screen->animateTable(*screen->contentTableView(), 1);
    EXPECT_TRUE(local->isPlaying());
}

// The selected row was the last and is gone: continuous play plays the first line once, with no row
// highlighted, and switches itself off at its end.
TEST_F(MyDownloadListTest, ContinuousPlayAfterTheSelectedLastRowWentPlaysTheFirstLineOnce) {
    download("51", fixture("tone-1s.wav"));
    download("52", fixture("tone-1s.wav"));
    download("53", fixture("tone-1s.wav"));
    open();
    ASSERT_EQ(screen->dataArray().size(), 3u);
    screen->animateTable(*screen->contentTableView(), 2);
    ns::testing::runUntilIdle();
    swipeDelete(2);
    ASSERT_EQ(screen->dataArray().size(), 2u);
    EXPECT_FALSE(anyRowSelected());

    press(continueSwitch());
    ASSERT_TRUE(local->isPlaying());
    EXPECT_EQ(local->audioPlayer()->url().path(),
              *NewsManager::remoteRecordPathForKey(screen->dataArray()[0]->playURL()));
    EXPECT_FALSE(anyRowSelected());
    ASSERT_TRUE(playUntil([&] { return !continueSwitch()->isSelected(); }, 5));
    EXPECT_EQ(screen->selectedIndex(), 2) << "no row was selected on the way";
    EXPECT_FALSE(anyRowSelected());
    EXPECT_FALSE(local->isPlaying());
    EXPECT_TRUE(screen->contentTableView()->isUserInteractionEnabled());
}

// Recording here sends the study log once, without a study item; playing the files sends none.
TEST_F(MyDownloadListTest, RecordingSendsTheStudyLogOnceWithoutAnItem) {
    auto server = startDemoServer();
    HXNewsNetworkClientWithBaseURL::sharedClient()->resetBaseURL(server->baseURL());
    auto logs = [&] {
        std::vector<demo::LoggedRequest> sent;
        for (const auto& request : server->requests())
            if (request.path == "mavelotte/addDialogueLog.json") sent.push_back(request);
        return sent;
    };
    // A log sent is registered on main as it goes and stays in flight until its answer, which waits for the
    // test.
    demo::ScriptedReply held;
    held.holdUntil = "log";
    held.pass = true;
    server->pushReply("mavelotte/addDialogueLog.json", held);
    auto inFlight = [&] {
        return CoreDunMar::sharedCore()->requestForKey(news()->requestKeyForStudyRecord(nullptr)) != nullptr;
    };
    auto settled = [&] { return !inFlight(); };
    download("61", fixture("tone-1s.wav"));
    open();
    press(row(0)->audioButton());
    ASSERT_TRUE(local->isPlaying());
    EXPECT_FALSE(inFlight()) << "a file played sends nothing";

    for (int i = 0; i < 2; ++i) {
        press(row(0)->recordButton());
        press(row(0)->recordButton());
    }
    EXPECT_TRUE(inFlight()) << "the recording sent it";
    server->openGate("log");
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !logs().empty() && settled(); }));
    // Whatever the presses started has ended, so a second log would be in by now.
    ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    const auto sent = logs();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].fields);
    EXPECT_TRUE((*sent[0].fields)["DIALOGUE_ID"].isMissing());
    EXPECT_EQ((*sent[0].fields)["USER_ID"].text(), "0");
    HXNewsNetworkClientWithBaseURL::sharedClient()->cancelAllRequests();
    server->stop();
}

}  // namespace
