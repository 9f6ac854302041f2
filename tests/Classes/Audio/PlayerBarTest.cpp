// The player bar on the manual clock with silent output: its controls, the three play modes with their
// toasts and enabling, the delegate after each change of track, the end of a track and of the list, the time
// text and the seek, an unplayable track, and the lyric strip taking only its own track's reply and following
// the playing position.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Audio/MusicManager.h"
#include "Audio/PlayerViewController.h"
#include "AudioTestSupport.h"
#include "Foundation/Random.h"
#include "Foundation/Thread.h"
#include "Foundation/WorkInFlight.h"
#include "Model/Track.h"
#include "UIKit/TableViewCell.h"
#include "tools/demo-server/DemoServer.h"

namespace {

using audio_testing::fixture;
using ns::testing::advance;

// Each delegate call is recorded as text such as "next 1", so a test can check the whole sequence
// of calls, duplicates included, with one vector comparison.
struct Listener : DQPlayerDelegate {
    std::vector<std::string> heard;
    void didClickPlayPrevious(int index) override { heard.push_back("previous " + std::to_string(index)); }
    void didClickPlayNext(int index) override { heard.push_back("next " + std::to_string(index)); }
};

// The title is built from the id, and the audio URL is set only when a file is given; without one
// the track has no URL, which the unplayable-track test relies on.
TrackPtr track(const std::string& id, std::optional<std::string> file) {
    auto item = std::make_shared<Track>();
    item->setAudioIndicate(id);
    item->setTitle("歌" + id);
    if (file) item->setAudioFileURL(ns::URL::fileURLWithPath(*file));
    return item;
}

// Each test starts with a bar holding three tracks (1 s mp3, 3 s mp3, 1 s wav) at indices 0 to 2,
// the listener as its delegate, a 320 × 171 frame, and its view in the fixture's window.
class PlayerBarTest : public audio_testing::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // A fixed seed makes random choices repeat from run to run, so the shuffle test sees the
        // same picks each time.
        ns::seedRandom(7);
        bar = std::make_shared<PlayerViewController>();
        bar->setTracks({track("1", fixture("tone-1s.mp3")), track("2", fixture("tone-3s.mp3")),
                        track("3", fixture("tone-1s.wav"))});
        bar->setDelegate(listener);
        bar->view()->setFrame({0, 0, 320, 171});
        window->addSubview(bar->view());
    }
    void TearDown() override {
        // The bar is stopped, detached and released before the base teardown, and the checks on
        // work in flight and decoding threads come last, so a stream still running after the test
        // fails that test.
        bar->stop();
        bar->view()->removeFromSuperview();
        bar.reset();
        AudioFixture::TearDown();
        // The streams let go end their work on their own, after main went on.
        EXPECT_TRUE(ns::testing::settleWorkInFlight().empty());
        EXPECT_EQ(media::testing::liveDecodingThreads(), 0);
    }
    // Toasts shown since the last call; the boxes still fading are not counted again.
    std::vector<std::string> newToasts() {
        // Example: if toasts() holds 3 entries and seen is 1, fresh gets entries 1 and 2 and seen
        // becomes 3. The min keeps the start iterator in range if the list has become shorter than
        // seen; fresh is then empty.
        std::vector<std::string> all = toasts();
        std::vector<std::string> fresh(all.begin() + static_cast<long>(std::min(seen, all.size())),
                                       all.end());
        seen = all.size();
        return fresh;
    }
    std::string playImage() const {
        auto image = bar->buttonPlayPause()->imageForState(ui::UIControlStateNormal);
        // An empty name stands for no image, so a missing image compares unequal to every picture
        // name instead of being dereferenced.
        return image ? image->name() : "";
    }
    void waitForStatus(media::StreamPlayerStatus status) {
        // The streamer can be absent, so it is checked before its status. An ASSERT in a void
        // helper returns only from the helper; the test itself goes on.
        ASSERT_TRUE(playUntil([&] { return bar->streamer() && bar->streamer()->status() == status; }, 10));
        ns::testing::runUntilIdle();  // the bar's own handling of the report
    }

    std::shared_ptr<PlayerViewController> bar;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    // Number of toasts already handed out by newToasts.
    std::size_t seen = 0;
};

// The cases show truncation rather than rounding (59.9 gives 0:59, 65.7 gives 1:05), and minutes
// never roll over into hours (3600 gives 60:00).
TEST(PlayerBarTime, MinuteTimeText) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "0:00"}, Case{59.9, "0:59"}, Case{61, "1:01"}, Case{65.7, "1:05"},
                          Case{600, "10:00"}, Case{3600, "60:00"}})
        EXPECT_EQ(PlayerViewController::minuteTime(c.seconds), c.text) << c.seconds;
}

TEST_F(PlayerBarTest, ControlsSitOnTheBaseLinesOfTheScreen) {
    // A 640 × 1136 screen keeps the lower lines even when the embedder asks for the raise.
    EXPECT_EQ(bar->playTimeLabel()->frame(), (ui::Rect{15, 81, 30, 13}));
    // The time row spans 15 to 300: the label ends at 15 + 30 = 45, the slider at 45 + 225 = 270,
    // and the total label at 270 + 30 = 300.
    EXPECT_EQ(bar->progressSlider()->frame(), (ui::Rect{45, 81, 225, 13}));
    EXPECT_EQ(bar->playTotalTimeLabel()->frame(), (ui::Rect{270, 81, 30, 13}));
    EXPECT_EQ(bar->downloadBtn()->frame(), (ui::Rect{13, 121, 25, 25}));
    EXPECT_EQ(bar->buttonPrevious()->frame(), (ui::Rect{60, 116, 40, 40}));
    EXPECT_EQ(bar->buttonPlayPause()->frame(), (ui::Rect{134, 108, 52, 52}));
    EXPECT_EQ(bar->buttonNext()->frame(), (ui::Rect{220, 116, 40, 40}));
    EXPECT_EQ(bar->playerRightButton()->frame(), (ui::Rect{280, 119, 30, 30}));
}

TEST_F(PlayerBarTest, ModeButtonCyclesWithToastsAndEnablingFollowsTheMode) {
    bar->start();
    // The bar starts at index 0 in the sequential mode.
    EXPECT_FALSE(bar->buttonPrevious()->isEnabled()) << "sequential, at the first track";
    EXPECT_TRUE(bar->buttonNext()->isEnabled());
    struct Step {
        const char* toast;
        const char* image;
    };
    // Each press advances the mode: single, then shuffle, then back to sequential. Previous is
    // disabled only in sequential at index 0; next stays enabled at index 0 in every mode.
    for (const Step& step :
         {Step{"单曲播放模式", "music_setting_ single.png"}, Step{"随机播放模式", "music_setting_random.png"},
          Step{"顺序播放模式", "music_setting_orderplayer.png"}}) {
        bar->playerRightButton()->sendActionsForControlEvents(ui::UIControlEventTouchDown);
        EXPECT_EQ(newToasts(), (std::vector<std::string>{step.toast}));
        EXPECT_EQ(bar->playerRightButton()->imageForState(ui::UIControlStateNormal)->name(), step.image);
        const bool sequential = bar->curreMusicModelType() == PlayerViewController::kSequential;
        EXPECT_EQ(bar->buttonPrevious()->isEnabled(), !sequential) << step.toast;
        EXPECT_TRUE(bar->buttonNext()->isEnabled());
    }
}

TEST_F(PlayerBarTest, SequentialStepsWithToastsOnlyWhereTheyBelongAndTheDelegateEachTime) {
    bar->start();
    bar->buttonNext()->sendActionsForControlEvents(ui::UIControlEventTouchDown);
    EXPECT_EQ(bar->currentTrackIndex(), 1u);
    EXPECT_EQ(newToasts(), (std::vector<std::string>{"下一曲"}));
    // The button's next shows a toast, while the caller's next does not.
    bar->playNextTrack();  // the remote control: no toast
    EXPECT_EQ(bar->currentTrackIndex(), 2u);
    EXPECT_TRUE(newToasts().empty());
    EXPECT_FALSE(bar->buttonNext()->isEnabled()) << "at the last index";
    bar->playNextTrack();
    // The delegate is still told, so "next 2" appears twice in the expected list.
    EXPECT_EQ(bar->currentTrackIndex(), 2u) << "a caller's next at the end restarts the last track";

    bar->setCurrentTrackIndex(0);
    bar->playPreviousTrack();
    EXPECT_EQ(bar->currentTrackIndex(), 0u) << "restarts track 0";
    EXPECT_EQ(newToasts(), (std::vector<std::string>{"上一曲"})) << "the remote's previous shows its toast";
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"next 1", "next 2", "next 2", "previous 0"}));
    EXPECT_TRUE(bar->streamer());
    // Index 0 holds the track whose indicate is "1": ids are one-based, indices zero-based.
    EXPECT_EQ(bar->currentTrackData()->audioIndicate(), std::optional<std::string>("1"));
}

TEST_F(PlayerBarTest, SingleModeRestartsWithoutToastAndShuffleStaysInRange) {
    bar->setCurreMusicModelType(PlayerViewController::kSingle);
    bar->setCurrentTrackIndex(1);
    bar->start();
    auto first = bar->streamer();
    // In single mode both buttons restart the current index, and each press still reaches the
    // delegate with that index.
    bar->buttonNext()->sendActionsForControlEvents(ui::UIControlEventTouchDown);
    bar->buttonPrevious()->sendActionsForControlEvents(ui::UIControlEventTouchDown);
    EXPECT_EQ(bar->currentTrackIndex(), 1u);
    EXPECT_NE(bar->streamer(), first) << "a new stream from the start";
    EXPECT_TRUE(newToasts().empty());
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"next 1", "previous 1"}));

    bar->setCurreMusicModelType(PlayerViewController::kShuffle);
    listener->heard.clear();
    bool repeated = false;
    // Thirty picks among three tracks. ASSERT_LT stops the test at the first pick out of range,
    // and repeated records whether any pick equalled the index before it.
    for (int i = 0; i < 30; ++i) {
        const auto before = bar->currentTrackIndex();
        bar->playNextTrack();
        ASSERT_LT(bar->currentTrackIndex(), 3u);
        repeated = repeated || bar->currentTrackIndex() == before;
    }
    EXPECT_TRUE(repeated) << "shuffle may pick the track that just played";
    EXPECT_EQ(listener->heard.size(), 30u);
}

TEST_F(PlayerBarTest, EndOfATrackMovesOnAndTheEndOfTheListStops) {
    bar->setCurrentTrackIndex(1);
    // The index set before setTracks carries over: start plays index 1 of the new two-track list,
    // and both tracks last 1 s.
    bar->setTracks({track("1", fixture("tone-1s.mp3")), track("2", fixture("tone-1s.wav"))});
    bar->start();
    ASSERT_TRUE(
        playUntil([&] { return bar->currentTrackIndex() == 1 && playImage() == "music_paue.png"; }, 5));
    // Index 1 is the last: its end stops playback with the play picture and tells nobody.
    ASSERT_TRUE(playUntil([&] { return playImage() == "music_playe.png"; }, 10));
    // Two more seconds of play show that the stop holds: the index, the silent delegate and the
    // non-playing status stay as they were.
    play(2);
    EXPECT_EQ(bar->currentTrackIndex(), 1u);
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_NE(bar->streamer()->status(), media::StreamPlayerStatusPlaying);

    // From the first track the end moves to the next one and tells the delegate.
    bar->stop();
    bar->setCurrentTrackIndex(0);
    bar->start();
    ASSERT_TRUE(playUntil([&] { return !listener->heard.empty(); }, 10));
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"next 1"}));
    EXPECT_EQ(bar->currentTrackIndex(), 1u);
    EXPECT_TRUE(newToasts().empty()) << "the end of a track shows no toast";
}

TEST_F(PlayerBarTest, TimeTextEverySecondAndSeekFollowsTheSlider) {
    // The 3 s file makes the total label 0:03. At second 1 the slider is about 0.33, and the 0.2
    // to 0.7 bounds allow for timing.
    bar->setCurrentTrackIndex(1);  // three seconds
    bar->start();
    waitForStatus(media::StreamPlayerStatusPlaying);
    ASSERT_TRUE(playUntil([&] { return bar->playTotalTimeLabel()->text() == "0:03"; }, 5));
    ASSERT_TRUE(playUntil([&] { return bar->playTimeLabel()->text() == "0:01"; }, 5));
    EXPECT_GT(bar->progressSlider()->value(), 0.2);
    EXPECT_LT(bar->progressSlider()->value(), 0.7);

    bar->progressSlider()->setValue(0.5);
    bar->progressSlider()->sendActionsForControlEvents(ui::UIControlEventValueChanged);
    // With the slider at 0.5, the ValueChanged action seeks to half the duration, about 1.5 s
    // here, within 0.1.
    EXPECT_NEAR(bar->streamer()->currentTime(), 0.5 * bar->streamer()->duration(), 0.1);

    bar->buttonPlayPause()->sendActionsForControlEvents(ui::UIControlEventTouchDown);
    waitForStatus(media::StreamPlayerStatusPaused);
    // The play picture is music_playe.png when paused or stopped and music_paue.png while playing.
    EXPECT_EQ(playImage(), "music_playe.png");
    bar->resume();
    waitForStatus(media::StreamPlayerStatusPlaying);
    EXPECT_EQ(playImage(), "music_paue.png");
}

TEST_F(PlayerBarTest, UnplayableTrackAndAnEmptyListChangeNothingAndLeakNothing) {
    // Track 1 has no URL and track 2 points at a file that does not exist; each one reaches the
    // Error status.
    bar->setTracks({track("1", std::nullopt), track("2", home.file("missing.mp3"))});
    bar->start();
    waitForStatus(media::StreamPlayerStatusError);
    bar->playNextTrack();
    waitForStatus(media::StreamPlayerStatusError);
    bar->buttonPlayPause()->sendActionsForControlEvents(ui::UIControlEventTouchDown);
    play(2);

    bar->stop();
    bar->setTracks({});
    listener->heard.clear();
    bar->start();
    bar->playNextTrack();
    bar->playPreviousTrack();
    // Index 1 comes from the playNextTrack on the two-track list; setTracks with an empty list
    // does not reset it.
    EXPECT_EQ(bar->currentTrackIndex(), 1u) << "unchanged";
    EXPECT_FALSE(bar->streamer());
    EXPECT_FALSE(bar->currentTrackData());
    EXPECT_EQ(playImage(), "music_playe.png");
}

TEST_F(PlayerBarTest, DownloadButtonHiddenBeforeTheViewLoadsStaysHiddenAfterStop) {
    auto other = std::make_shared<PlayerViewController>();
    // The flag is set before view() loads the view, and the loaded button honours it.
    other->setDisableDownLoadBtn(true);
    other->view();
    EXPECT_TRUE(other->downloadBtn()->isHidden());
    other->stop();
    EXPECT_TRUE(other->downloadBtn()->isHidden());
    other->setDisableDownLoadBtn(false);
    EXPECT_FALSE(other->downloadBtn()->isHidden());

    bar->hideDownloadButton();
    bar->stop();
    // Unlike the disable flag, hideDownloadButton lasts only until stop, which shows the button
    // again and drops the timer.
    EXPECT_FALSE(bar->downloadBtn()->isHidden());
    EXPECT_FALSE(bar->timer());
}

TEST_F(PlayerBarTest, LyricStripTakesOnlyItsOwnTracksReplyAndFollowsThePlayingSecond) {
    // Index 1 is the track whose indicate is "2", so only replies tagged "2" belong to it.
    bar->setCurrentTrackIndex(1);
    bar->start();
    auto reply = [](const std::string& indicate, const std::string& text) {
        MusicManager::sharedManager()->recevieMusicLRC(ns::dataFromString(text), indicate);
    };
    reply("1", "[00:00.00]other track");
    EXPECT_FALSE(bar->LRCTableView()) << "a reply for another track is dropped";
    reply("2", "\xff\xfe[00:00.00]x");
    EXPECT_FALSE(bar->LRCTableView()) << "not UTF-8";
    // The lines arrive out of order and come out sorted by time. The [ti:] tag adds no time entry.
    reply("2", "[ti:歌]\n[00:02.00]c\n[00:00.00]a\n[00:01.00]b\n");
    ASSERT_TRUE(bar->LRCTableView());
    EXPECT_EQ(bar->LRCTableView()->frame(), (ui::Rect{0, 0, 320, 61}));
    EXPECT_EQ(bar->LRCTableView()->superview(), bar->view());
    EXPECT_EQ(bar->lyrics().timeArray, (std::vector<std::string>{"00:00", "00:01", "00:02"}));

    waitForStatus(media::StreamPlayerStatusPlaying);
    ASSERT_TRUE(playUntil([&] { return bar->streamer()->currentTime() >= 2.05; }, 5));
    advance(0.1);
    EXPECT_EQ(bar->curreLRCLineNumber(), 1u) << "at second 2 the line of second 1 is still current";
    // The current line is read back through the table's own cell at row 1, section 0.
    auto current = bar->LRCTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->textLabel()->text(), "b");
    EXPECT_EQ(current->textLabel()->font()->pointSize(), 15);

    // A new track empties the strip; the follow timer finds nothing until its lyrics come.
    bar->playNextTrack();
    EXPECT_TRUE(bar->lyrics().timeArray.empty());
    EXPECT_EQ(bar->LRCTableView()->numberOfRowsInSection(0), 0);
    bar->stop();
    EXPECT_FALSE(bar->lrcTimer());
}

// A local demo server serves the lyric files, and every success notification's dictionary is
// collected on the observer's thread, which must be main.
class LyricFetchTest : public audio_testing::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        demo::DemoServer::Options options;
        options.contentDir = DQ_DEMO_CONTENT_DIR;
        options.cipherKey = "12345678";
        server = std::make_unique<demo::DemoServer>(options);
        ASSERT_TRUE(server->start());
        token = ns::NotificationCenter::defaultCenter().addObserverForName(
            MusicManager::requestMusicLRCSucceedNotificationName(), nullptr, nullptr,
            [this](const ns::Notification& notification) {
                EXPECT_TRUE(ns::isMainThread());
                replies.push_back(*notification.object.objectAs<ns::Dictionary>());
            });
    }
    void TearDown() override {
        // The observer's block captures this, so it is removed before the fixture is destroyed.
        ns::NotificationCenter::defaultCenter().removeObserver(token);
        server->stop();
        AudioFixture::TearDown();
    }
    std::unique_ptr<demo::DemoServer> server;
    ns::NotificationCenter::ObserverToken token;
    std::vector<ns::Dictionary> replies;
};

TEST_F(LyricFetchTest, BytesThatCameAreAnnouncedOnMainWithTheTrackId) {
    // The notification names are fixed strings that observers elsewhere match on.
    EXPECT_EQ(MusicManager::requestMusicLRCSucceedNotificationName(),
              "kRequestMusicLRCSucceedNotificationName");
    EXPECT_EQ(MusicManager::requestMusicLRCErrorNotificationName(), "kRequestMusicLRCErrorNotificationName");
    auto manager = MusicManager::sharedManager();
    manager->requestMusicLRC(server->urlFor("lyrics/song-1.lrc"), std::string("11"));
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !replies.empty(); }));
    // The track id travels back under "indicate" and the bytes under "musicLRCData". rfind at
    // position 0 checks that the text starts with the title tag.
    EXPECT_EQ(replies[0]["indicate"].text(), std::optional<std::string>("11"));
    const std::string text = ns::stringFromData(*replies[0]["musicLRCData"].data());
    EXPECT_EQ(text.rfind("[ti:山间的小路]", 0), 0u);

    // A missing file (404), an address that is no URL and none at all announce nothing.
    manager->requestMusicLRC(server->urlFor("lyrics/none.lrc"), std::string("12"));
    manager->requestMusicLRC(std::string("not a url"), std::string("13"));
    manager->requestMusicLRC(std::nullopt, std::string("14"));
    manager->requestMusicLRC(server->urlFor("lyrics/song-2.lrc"), std::string("15"));
    ASSERT_TRUE(ns::testing::spinUntil([&] { return replies.size() >= 2; }));
    // Every fetch has ended and what it announced has been delivered, however the threads were scheduled.
    ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    // Checked only after settling, so a late announcement from one of the failing fetches would
    // show up as a third reply.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1]["indicate"].text(), std::optional<std::string>("15"));
}

}  // namespace
