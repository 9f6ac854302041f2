// The own-recordings list: the empty look (also for a store that cannot be read), rows that play and pause
// their recording in place one at a time, the swipe-delete that stops the playing row first and takes the
// record and its file, and recordings whose files are not sound or are gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Audio/AudioButton.h"
#include "Audio/MyRecordController.h"
#include "Audio/MyRecordView.h"
#include "Audio/RecoderController.h"
#include "AudioTestSupport.h"
#include "Model/NewsManager.h"
#include "Model/RecordAbstract.h"
#include "Shell/HXSlideNavigationController.h"
#include "UIKit/TableViewCell.h"
#include "Utility/DataBase/HXDataBase.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "support/ViewDumpFixture.h"

namespace {

using audio_testing::fixture;

// Each test saves own-recording records with files through keep, shows them with showList inside a
// slide navigation stack in the window, and works the rows through the tagged record view in each
// visible cell; the shared recorder is checked directly through recoder.
class MyRecordListTest : public audio_testing::AudioFixture {
protected:
    // The recorder is one shared instance that outlives the test, so its playback is stopped and
    // its delegate cleared before the screens are released, so no playback or delegate carries
    // into the next test.
    void TearDown() override {
        RecoderController::defaultRecoder()->stopPlayer();
        RecoderController::defaultRecoder()->setDelegate({});
        if (stack) stack->view()->removeFromSuperview();
        list.reset();
        stack.reset();
        AudioFixture::TearDown();
    }

    std::shared_ptr<NewsManager> news() { return newsManagerOf(*CoreDunMar::sharedCore()); }

    // An own recording of a line, its file a copy of `sound` (none: no file).
    std::shared_ptr<RecordAbstract> keep(const std::string& id, const std::string& title,
                                         const std::string& sound) {
        auto line = std::make_shared<RecordAbstract>();
        line->setAbstractId(id);
        line->setTitle(title);
        line->setContent("译文" + id);
        line->setPlayURL("http://127.0.0.1:1/line-" + id + ".mp3");
        // The file goes at recordPathForKey of the play URL, the same path playingFile is compared
        // with later; an empty `sound` leaves no file, which gives a recording whose file is gone.
        if (!sound.empty())
            std::filesystem::copy_file(sound, *NewsManager::recordPathForKey(line->playURL()),
                                       std::filesystem::copy_options::overwrite_existing);
        // Saved and checked with 1 as the second argument; later deletion checks ask
        // isRecordAbstractSaved with that same 1.
        news()->saveRecordAbstract(line, 1);
        EXPECT_TRUE(news()->isRecordAbstractSaved(line, 1));
        return line;
    }

    void showList() {
        list = std::make_shared<MyRecordController>();
        stack = HXSlideNavigationController::initWithRootViewController(list);
        window->setRootViewController(stack);
        window->makeKeyAndVisible();
        // Loading may finish after the first idle run, so this spins until either rows are in or
        // the cover shows; the assert fails here if neither ever happens.
        ASSERT_TRUE(ns::testing::spinUntil([&] {
            ns::testing::runUntilIdle();
            return !list->dataArray().empty() || !cover()->isHidden();
        }));
        ns::testing::runUntilIdle();
    }

    // Cast to the activity cover type so tests can reach its animation state, text label and retry
    // button.
    std::shared_ptr<HXActivityIndicatorCoverView> cover() const {
        return std::dynamic_pointer_cast<HXActivityIndicatorCoverView>(list->coverView());
    }
    // Null when the row has no cell on screen, which the scrolling test relies on to tell that row
    // 0 is off screen.
    std::shared_ptr<MyRecordView> rowView(long row) const {
        auto cell = list->contentTableView()->cellForRowAtIndexPath({0, row});
        if (!cell) return nullptr;
        return std::dynamic_pointer_cast<MyRecordView>(
            cell->contentView()->viewWithTag(MyRecordController::kRecordViewTag));
    }
    std::shared_ptr<AudioButton> button(long row) const {
        auto view = rowView(row);
        return view ? view->recordAudioButton() : nullptr;
    }
    // Needs the row's cell on screen, since the button is used without a null check.
    void tap(long row) const { button(row)->sendActionsForControlEvents(ui::UIControlEventTouchUpInside); }
    // Empty when the recorder has no player yet.
    static std::string playingFile() {
        const auto& player = RecoderController::defaultRecoder()->audioPlayer();
        return player ? player->url().path() : "";
    }
    // Unlike the download list, there is no scroll before and no idle run after, so the checks
    // that follow see the state straight after the commit.
    void swipeDelete(long row) const {
        auto table = list->contentTableView();
        ASSERT_TRUE(ui::testing::swipeToDelete(*table, {0, row}));
        table->commitDeleteConfirmation();
    }

    std::shared_ptr<RecoderController> recoder = RecoderController::defaultRecoder();
    std::shared_ptr<MyRecordController> list;
    std::shared_ptr<HXSlideNavigationController> stack;
};

TEST_F(MyRecordListTest, NoRecordingsOrAnUnreadableStoreShowOnlyTheEmptyCover) {
    struct Case {
        const char* name;
        bool dropTable;
    };
    // Both cases run in one test; in the second the records table is dropped before showList,
    // which replaces the list and stack from the first case.
    for (const Case& c : {Case{"no recordings", false}, Case{"the table cannot be read", true}}) {
        SCOPED_TRACE(c.name);
        if (c.dropTable) {
            ASSERT_TRUE(HXDataBase::sharedDataBase()->database()->executeUpdate("drop table DQ_Record", {}));
        }
        showList();
        EXPECT_FALSE(cover()->isHidden());
        EXPECT_FALSE(cover()->isAnimating());
        EXPECT_EQ(cover()->textLabel()->text(), "没有录音记录");
        EXPECT_FALSE(cover()->retryButton()->isUserInteractionEnabled()) << "tapping it does nothing";
        EXPECT_EQ(list->contentTableView()->numberOfRowsInSection(0), 0);
        EXPECT_TRUE(toasts().empty()) << "a local store problem is no network or server failure";
    }
}

TEST_F(MyRecordListTest, RowsShowTheirLineAndPlayOneAtATime) {
    keep("601", "第一句", fixture("tone-3s.mp3"));
    ns::testing::advance(1);  // a second apart, so the dump below lists them in one order
    keep("602", "第二句", fixture("tone-3s.mp3"));
    showList();
    ASSERT_EQ(list->contentTableView()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(cover()->isHidden());
    // Row 1 is measured, not row 0, so the fixed row height is checked on a row other than the
    // first.
    EXPECT_EQ(list->contentTableView()->rectForRowAtIndexPath({0, 1}).size.height, 80);
    auto first = rowView(0);
    ASSERT_TRUE(first);
    const std::string title = first->titleLabel()->text();
    // Which record comes first is not asserted, only that the row shows one of the two and its
    // matching translation.
    ASSERT_TRUE(title == "第一句" || title == "第二句") << title;
    EXPECT_EQ(first->contentLabel()->text(), title == "第一句" ? "译文601" : "译文602");
    // Only the length is checked, so the test does not depend on the clock's date.
    EXPECT_EQ(first->dateLabel()->text().size(), 10u) << "yyyy-MM-dd";
    EXPECT_EQ(first->recordAudioButton()->frame(), (ui::Rect{255, 15, 50, 50}));
    EXPECT_EQ(first->recordAudioButton()->audioButtonType(), AudioButton::kNormal);
    EXPECT_TRUE(
        testing_support::matchesDumpFixture(testing_support::stableDump(*list->view()), "my-recordings"));

    // Row A plays, pauses where it is and resumes from there.
    tap(0);
    EXPECT_TRUE(recoder->isPlaying());
    EXPECT_EQ(list->selectedButton(), button(0));
    EXPECT_EQ(button(0)->imageName(), "dialogue_pause");
    // Moves the test clock 1.05 seconds so the progress ring has advanced and the resume point
    // below can be compared with it.
    ns::testing::advance(1.05);
    EXPECT_GT(button(0)->progress(), 0.0f);
    tap(0);
    EXPECT_FALSE(recoder->isPlaying());
    EXPECT_EQ(button(0)->imageName(), "dialogue_play");
    tap(0);
    EXPECT_TRUE(recoder->isPlaying());
    // Resuming within 0.01 of 1.05 shows the pause kept the position instead of restarting.
    EXPECT_NEAR(recoder->audioPlayer()->currentTime(), 1.05, 0.01);

    // Row B: A returns to its play picture with an empty ring, B starts from its beginning.
    tap(1);
    EXPECT_EQ(button(0)->imageName(), "dialogue_play");
    EXPECT_EQ(button(0)->progress(), 0.0f);
    EXPECT_EQ(list->selectedButton(), button(1));
    EXPECT_EQ(button(1)->imageName(), "dialogue_pause");
    // Exactly zero: the second row starts fresh rather than taking over the first row's position.
    EXPECT_EQ(recoder->audioPlayer()->currentTime(), 0);
}

TEST_F(MyRecordListTest, DeletingStopsThePlayingRowAndTakesRecordAndFile) {
    auto a = keep("701", "甲", fixture("tone-3s.mp3"));
    auto b = keep("702", "乙", fixture("tone-3s.mp3"));
    auto c = keep("703", "丙", fixture("tone-1s.wav"));
    showList();
    ASSERT_EQ(list->dataArray().size(), 3u);
    auto titleOf = [&](long row) { return rowView(row)->titleLabel()->text(); };
    // Row order is not asserted, so a row's title is mapped back to its record; any title other
    // than 甲 or 乙 maps to c.
    auto lineNamed = [&](const std::string& title) { return title == "甲" ? a : title == "乙" ? b : c; };

    // The playing row goes: its playback stops before the row, the record and the file go.
    tap(1);
    ASSERT_TRUE(recoder->isPlaying());
    auto playing = lineNamed(titleOf(1));
    auto playingButton = button(1);
    swipeDelete(1);
    EXPECT_FALSE(recoder->isPlaying());
    EXPECT_FALSE(list->selectedButton());
    // The button captured before the delete is checked, because row 1 now holds another line.
    EXPECT_EQ(playingButton->imageName(), "dialogue_play");
    EXPECT_EQ(list->contentTableView()->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(news()->isRecordAbstractSaved(playing, 1));
    EXPECT_FALSE(NewsManager::isRecordFileExist(playing->playURL()));

    // The row that moved up plays its own recording.
    auto moved = lineNamed(titleOf(1));
    // After the delete the row that moved up is played, to show its cell now plays its own file.
    tap(1);
    EXPECT_EQ(playingFile(), *NewsManager::recordPathForKey(moved->playURL()));

    // Deleting a row that is not playing leaves the playback alone; the last row gone shows the cover.
    swipeDelete(0);
    // Row 0 was not the playing one, so playback goes on and one row remains with the cover
    // hidden.
    EXPECT_TRUE(recoder->isPlaying());
    EXPECT_TRUE(cover()->isHidden());
    // The remaining row is the playing one; deleting it stops playback and leaves the list empty.
    swipeDelete(0);
    EXPECT_FALSE(recoder->isPlaying());
    EXPECT_TRUE(list->dataArray().empty());
    EXPECT_FALSE(cover()->isHidden()) << "the empty look at once";
    EXPECT_EQ(cover()->textLabel()->text(), "没有录音记录");
}

TEST_F(MyRecordListTest, ThePlaybackFollowsItsRowNotTheReusedCell) {
    // Twelve rows make the table taller than the screen, so scrolling forces cells to be reused.
    for (int i = 0; i < 12; ++i)
        keep(std::to_string(1000 + i), "第" + std::to_string(i) + "句", fixture("tone-3s.mp3"));
    showList();
    ASSERT_EQ(list->contentTableView()->numberOfRowsInSection(0), 12);
    tap(0);
    auto playingButton = button(0);
    ASSERT_TRUE(recoder->isPlaying());

    // Scrolled down as a finger does, so row 0's cell comes back for a row coming in.
    auto table = list->contentTableView();
    // The largest content offset; the loop below clamps to it so the last step lands exactly at
    // the bottom.
    const double bottom = table->contentSize().height - table->bounds().size.height;
    // Moves 20 points at a time with a layout after each step, so cells leave and are reused as in
    // a finger scroll rather than in one jump.
    for (double y = 0; y < bottom + 20; y += 20) {
        table->setContentOffset({0, std::min(y, bottom)});
        table->layoutIfNeeded();
    }
    EXPECT_FALSE(rowView(0)) << "row 0 is off screen";
    EXPECT_FALSE(list->selectedButton());
    EXPECT_EQ(playingButton->imageName(), "dialogue_play") << "its cell shows another row now";
    EXPECT_TRUE(recoder->isPlaying());

    // Back at the top, row 0's new cell must show the pause picture again and be the selected
    // button, so the playing state follows the row, not the cell object.
    table->setContentOffset({0, 0});
    table->layoutIfNeeded();
    EXPECT_EQ(list->selectedButton(), button(0));
    EXPECT_EQ(button(0)->imageName(), "dialogue_pause");
    tap(0);
    EXPECT_FALSE(recoder->isPlaying()) << "the same recording pauses";
}

TEST_F(MyRecordListTest, RecordingsThatAreNotSoundOrAreGoneLeaveTheListUsable) {
    const std::string notSound = home.file("not-sound.m4a");
    std::ofstream(notSound) << "this is a text, not a recording";
    keep("801", "坏文件", notSound);
    keep("802", "没文件", "");
    keep("803", "好文件", fixture("tone-1s.wav"));
    showList();
    ASSERT_EQ(list->dataArray().size(), 3u);
    // Rows are tapped in whatever order they show, and the title picks which outcome is expected.
    for (long row = 0; row < 3; ++row) {
        const std::string title = rowView(row)->titleLabel()->text();
        tap(row);
        if (title == "好文件") {
            EXPECT_TRUE(recoder->isPlaying());
            // Past the end of the one-second file, so the player has reached its end and reset.
            ns::testing::advance(1.5);
            EXPECT_FALSE(recoder->isPlaying()) << "reset at its end";
        } else {
            // A file that is there but not sound is found out on the player's thread.
            EXPECT_TRUE(ns::testing::spinUntil([&] { return !recoder->isPlaying(); })) << title;
        }
        EXPECT_EQ(button(row)->imageName(), "dialogue_play") << title;
        EXPECT_EQ(button(row)->progress(), 0.0f) << title;
    }
    // A recording whose file is already gone still goes from the list and the store.
    for (long row = 2; row >= 0; --row) swipeDelete(row);
    EXPECT_TRUE(list->dataArray().empty());
    EXPECT_FALSE(cover()->isHidden());
}

TEST_F(MyRecordListTest, LeavingStopsThePlaybackUnlessALaterScreenOwnsTheRecorder) {
    keep("901", "一句", fixture("tone-3s.mp3"));
    showList();
    tap(0);
    ASSERT_TRUE(recoder->isPlaying());
    window->setRootViewController(nullptr);
    stack->view()->removeFromSuperview();
    stack.reset();
    // A weak pointer shows the controller is really destroyed once the stack and the test drop
    // their references.
    std::weak_ptr<MyRecordController> gone = list;
    list.reset();
    ns::testing::runUntilIdle();
    ASSERT_TRUE(gone.expired());
    EXPECT_FALSE(recoder->isPlaying());
    // Leaving the list stops its playback and clears itself as the recorder's delegate.
    EXPECT_TRUE(recoder->delegate().expired());

    // Opened again, then another screen takes the recorder and plays: leaving the list keeps that playback.
    showList();
    // A minimal delegate that only gives the recorder a button, so another owner can take the
    // recorder while the list is still alive.
    struct LaterScreen : RecoderDelegate {
        std::shared_ptr<AudioButton> button = std::make_shared<AudioButton>(ui::Rect{0, 0, 50, 50});
        std::shared_ptr<AudioButton> playButton() override { return button; }
    };
    auto later = std::make_shared<LaterScreen>();
    recoder->setDelegate(later);
    recoder->startPlayerWithFilePath(fixture("tone-3s.mp3"));
    window->setRootViewController(nullptr);
    stack->view()->removeFromSuperview();
    stack.reset();
    list.reset();
    ns::testing::runUntilIdle();
    // The list is released after another delegate took over, and both the playback and that
    // delegate are left in place.
    EXPECT_TRUE(recoder->isPlaying());
    EXPECT_EQ(recoder->delegate().lock(), later);
}

}  // namespace
