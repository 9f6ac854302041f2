// The two line players: the local player's toggle per file, its ring every 0.1 s, its end and a file it
// cannot open; the URL player's toggle, ring, end and failure, and its pause around a call.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Audio/AudioButton.h"
#include "Audio/AudioPlayer.h"
#include "Audio/LocalAudioPlayer.h"
#include "AudioTestSupport.h"
#include "Media/AudioSession.h"

namespace {

using audio_testing::fixture;
using ns::testing::advance;

struct LocalScreen : LocalAudioPlayerDelegate {
    std::shared_ptr<AudioButton> button = std::make_shared<AudioButton>(ui::Rect{0, 0, 40, 40});
    std::vector<std::string> ends;
    std::shared_ptr<AudioButton> localPlayButton() override { return button; }
    void localPlayerDidFinishPlaying(LocalAudioPlayer&, bool successfully) override {
        ends.push_back(successfully ? "YES" : "NO");
    }
};

class LocalAudioPlayerTest : public audio_testing::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        player->setDelegate(screen);
    }
    void TearDown() override {
        player->stopPlayer();
        player->setDelegate({});
        AudioFixture::TearDown();
    }
    std::shared_ptr<LocalAudioPlayer> player = LocalAudioPlayer::defaultPlayer();
    std::shared_ptr<LocalScreen> screen = std::make_shared<LocalScreen>();
};

TEST_F(LocalAudioPlayerTest, TogglePausesAndResumesTheSameFileAndFeedsTheRing) {
    EXPECT_EQ(LocalAudioPlayer::defaultPlayer(), player);
    const std::string file = fixture("tone-3s.mp3");
    player->startPlayerWithFilePath(file);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(screen->button->imageName(), "dialogue_pause");
    advance(0.75);
    EXPECT_NEAR(screen->button->progress(), 0.7 / player->audioPlayer()->duration(), 0.01)
        << "last tick at 0.7 s";

    player->startPlayerWithFilePath(file);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(screen->button->imageName(), "dialogue_play");
    advance(2);
    player->startPlayerWithFilePath(file);
    EXPECT_NEAR(player->audioPlayer()->currentTime(), 0.75, 0.01) << "resumed where it paused";
    EXPECT_EQ(screen->button->imageName(), "dialogue_pause");

    advance(3);
    EXPECT_EQ(screen->ends, (std::vector<std::string>{"YES"})) << "once, at the end";
    EXPECT_FALSE(player->audioPlayer());
    EXPECT_EQ(screen->button->imageName(), "dialogue_play");
    EXPECT_EQ(screen->button->progress(), 0.0f);
    advance(1);
    EXPECT_EQ(screen->ends.size(), 1u);
}

TEST_F(LocalAudioPlayerTest, AnotherFileStopsTheFirstAndStartsFromItsBeginning) {
    player->startPlayerWithFilePath(fixture("tone-3s.mp3"));
    advance(0.55);
    player->startPlayerWithFilePath(fixture("tone-1s.wav"));
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->audioPlayer()->url(), ns::URL::fileURLWithPath(fixture("tone-1s.wav")));
    EXPECT_EQ(player->audioPlayer()->currentTime(), 0);
    EXPECT_EQ(screen->button->imageName(), "dialogue_pause");
}

// Reported on a later pass, never inside the call that started it: continuous play over a run of such files
// then moves on one pass per file instead of one nested call per file.
TEST_F(LocalAudioPlayerTest,
       FileThatCannotBeOpenedReportsAnUnsuccessfulEndOnALaterPassAndKeepsTheButtonReady) {
    for (const std::string& path : {home.file("missing.mp3"), home.file("words.mp3")}) {
        if (path.ends_with("words.mp3")) std::ofstream(path) << "not sound";
        screen->ends.clear();
        screen->button->imageStop();
        screen->button->setProgress(0.4f);
        player->startPlayerWithFilePath(path);
        EXPECT_TRUE(screen->ends.empty()) << path;
        // A missing file is refused at once; what a file holds is read on the player's thread.
        ASSERT_TRUE(ns::testing::spinUntil([&] { return !screen->ends.empty(); })) << path;
        EXPECT_FALSE(player->isPlaying()) << path;
        EXPECT_EQ(screen->button->imageName(), "dialogue_play") << path;
        EXPECT_EQ(screen->button->progress(), 0.0f) << path;
        EXPECT_EQ(screen->ends, (std::vector<std::string>{"NO"})) << path;
    }
}

// The end of a line that cannot play, posted for a later pass, belongs to that line: another line started
// before the pass (continuous play, or the user's tap) is not ended by it, so nothing is skipped; nor does a
// stopped player hear it. Another line that cannot play reports its own end, once.
TEST_F(LocalAudioPlayerTest, AnUnplayableLinesEndIsDroppedWhenAnotherStartsOrThePlayerStopsBeforeIt) {
    struct Case {
        const char* meanwhile;
        std::function<void()> act;
        std::vector<std::string> ends;
        bool playing;
    };
    const std::vector<Case> cases = {
        {"a line that plays starts",
         [&] { player->startPlayerWithFilePath(fixture("tone-3s.mp3")); },
         {},
         true},
        {"the player stops", [&] { player->stopPlayer(); }, {}, false},
        {"another line that cannot play starts",
         [&] { player->startPlayerWithFilePath(home.file("also-missing.mp3")); },
         {"NO"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        screen->ends.clear();
        player->startPlayerWithFilePath(home.file("missing.mp3"));
        c.act();
        ns::testing::runUntilIdle();
        advance(0.5);
        EXPECT_EQ(screen->ends, c.ends);
        EXPECT_EQ(player->isPlaying(), c.playing);
        player->stopPlayer();
    }
}

struct LineScreen : AudioPlayerDelegate {
    int finished = 0;
    void didFinishPlayback() override { ++finished; }
};

class AudioPlayerTest : public audio_testing::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        player = AudioPlayer::create();
        player->setDelegate(screen);
        player->setButton(button);
    }
    void TearDown() override {
        player.reset();
        AudioFixture::TearDown();
    }
    std::shared_ptr<AudioPlayer> player;
    std::shared_ptr<LineScreen> screen = std::make_shared<LineScreen>();
    std::shared_ptr<AudioButton> button = std::make_shared<AudioButton>(ui::Rect{0, 0, 40, 40});
};

TEST_F(AudioPlayerTest, SetsUpThePlaybackSessionAndLetsItGoWhenReleased) {
    auto& session = media::AudioSession::sharedInstance();
    EXPECT_EQ(session.category(), media::AVAudioSessionCategoryPlayback);
    EXPECT_TRUE(session.isActive());
    player.reset();
    EXPECT_FALSE(session.isActive());
}

TEST_F(AudioPlayerTest, ToggleRingEndAndReplayFromTheStart) {
    player->setUrl(ns::URL::fileURLWithPath(fixture("tone-3s.mp3")));
    EXPECT_TRUE(player->isPaused());
    player->play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(button->imageName(), "dialogue_pause");
    ASSERT_TRUE(playUntil([&] { return button->progress() > 0.2f; }, 5));
    EXPECT_LE(button->progress(), 1.0f);

    player->play();
    EXPECT_TRUE(player->isPaused());
    EXPECT_EQ(button->imageName(), "dialogue_play");
    const double pausedAt = player->player()->currentTime();
    const float ring = button->progress();
    advance(1);
    EXPECT_EQ(button->progress(), ring) << "no ticks while paused";
    player->play();
    EXPECT_NEAR(player->player()->currentTime(), pausedAt, 0.05);

    ASSERT_TRUE(playUntil([&] { return screen->finished > 0; }, 10));
    EXPECT_EQ(screen->finished, 1);
    EXPECT_FALSE(player->player());
    EXPECT_EQ(button->imageName(), "dialogue_play");
    EXPECT_EQ(button->progress(), 0.0f);

    player->play();
    ASSERT_TRUE(player->player());
    EXPECT_LT(player->player()->currentTime(), 0.2) << "a new player from the start";
}

TEST_F(AudioPlayerTest, UnplayableLineEndsLikeTheEndOfTheLine) {
    player->setUrl(ns::URL::fileURLWithPath(home.file("missing.mp3")));
    player->play();
    ASSERT_TRUE(playUntil([&] { return screen->finished > 0; }, 10));
    EXPECT_EQ(screen->finished, 1);
    EXPECT_EQ(button->imageName(), "dialogue_play");
    // Another player's line ending does not stop this one.
    auto other = AudioPlayer::create();
    other->setUrl(ns::URL::fileURLWithPath(home.file("also-missing.mp3")));
    player->setUrl(ns::URL::fileURLWithPath(fixture("tone-3s.mp3")));
    player->play();
    other->play();
    // The other line's failure has been announced and handled: it let its player go.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !other->player(); }));
    advance(1.1);
    EXPECT_EQ(screen->finished, 1);
    EXPECT_TRUE(player->isPlaying());
}

// The dialogue screen's continuous play binds the next line inside each end. Lines without an address end on
// a later pass, never inside the call that started them: a run of them is passed over one pass per line, not
// one nested call per line.
TEST_F(AudioPlayerTest, ALineWithoutAnAddressEndsOnALaterPassOneLineAtATime) {
    struct ContinuousScreen : AudioPlayerDelegate {
        std::weak_ptr<AudioPlayer> player;
        int linesLeft = 3;
        int finished = 0;
        int depth = 0;
        int deepest = 0;
        void didFinishPlayback() override {
            ++finished;
            deepest = std::max(deepest, ++depth);
            if (auto next = player.lock(); next && linesLeft-- > 0) {
                next->stop();
                next->setUrl(std::nullopt);
                next->play();
            }
            --depth;
        }
    };
    auto continuous = std::make_shared<ContinuousScreen>();
    continuous->player = player;
    player->setDelegate(continuous);
    button->imageStop();
    button->setProgress(0.4f);
    player->play();
    EXPECT_EQ(continuous->finished, 0) << "not inside the call that started it";
    EXPECT_EQ(button->imageName(), "dialogue_play") << "the button is ready at once";
    EXPECT_EQ(button->progress(), 0.0f);
    ns::testing::runUntilIdle();
    EXPECT_EQ(continuous->finished, 4);
    EXPECT_EQ(continuous->deepest, 1);

    // Stopped, or started on a line with an address, before that pass: the earlier end is not reported.
    player->play();
    player->stop();
    player->play();
    player->setUrl(ns::URL::fileURLWithPath(fixture("tone-3s.mp3")));
    player->play();
    ns::testing::runUntilIdle();
    EXPECT_EQ(continuous->finished, 4);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AudioPlayerTest, CallPausesAPlayingLineAndResumesItButNotOneTheUserPaused) {
    player->setUrl(ns::URL::fileURLWithPath(fixture("tone-3s.mp3")));
    player->play();
    media::testing::beginInterruption();
    EXPECT_TRUE(player->isPaused());
    EXPECT_TRUE(player->pausedByInterruption());
    EXPECT_EQ(button->imageName(), "dialogue_pause") << "the picture stays";
    media::testing::endInterruption();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(player->pausedByInterruption());

    player->play();  // the user pauses
    media::testing::beginInterruption();
    media::testing::endInterruption();
    EXPECT_TRUE(player->isPaused());
}

}  // namespace
