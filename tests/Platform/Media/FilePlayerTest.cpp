#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Media/AudioDecoder.h"
#include "Media/FilePlayer.h"
#include "Media/PlaybackEngine.h"
#include "MediaTestSupport.h"

namespace {

using mediatest::fixture;

struct Heard : media::FilePlayerDelegate {
    std::vector<std::string> events;
    void audioPlayerDidFinishPlaying(media::FilePlayer& player, bool successfully) override {
        events.push_back(std::string("finished ") + (successfully ? "YES" : "NO") +
                         (player.isPlaying() ? " playing" : ""));
    }
    void audioPlayerDecodeErrorDidOccur(media::FilePlayer&, const ns::Error& error) override {
        events.push_back("decode error " + error.domain());
    }
    void audioPlayerEndInterruption(media::FilePlayer&) override { events.push_back("end interruption"); }
};

class FilePlayerTest : public mediatest::MediaTest {};

TEST_F(FilePlayerTest, PlaysOnTheClockAndFinishesOnceWithYes) {
    auto player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(fixture("tone-3s.mp3")));
    ASSERT_TRUE(player);
    auto heard = std::make_shared<Heard>();
    player->setDelegate(heard);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0);
    EXPECT_NEAR(player->duration(), 3.0, 0.06);
    EXPECT_EQ(player->numberOfLoops(), 0);

    EXPECT_TRUE(player->prepareToPlay());
    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    ns::testing::advance(1.0);
    EXPECT_NEAR(player->currentTime(), 1.0, 0.001);
    player->pause();
    ns::testing::advance(5.0);
    EXPECT_NEAR(player->currentTime(), 1.0, 0.001);  // kept while paused
    player->stop();
    EXPECT_NEAR(player->currentTime(), 1.0, 0.001);  // stop keeps it too
    player->setCurrentTime(2.5);
    player->play();
    ns::testing::advance(0.25);
    EXPECT_NEAR(player->currentTime(), 2.75, 0.001);
    EXPECT_TRUE(heard->events.empty());
    ns::testing::advance(1.0);
    EXPECT_EQ(heard->events, (std::vector<std::string>{"finished YES"}));
    EXPECT_FALSE(player->isPlaying());
    ns::testing::advance(3.0);
    EXPECT_EQ(heard->events.size(), 1u);
}

TEST_F(FilePlayerTest, RefusesMissingUnreadableAndNonAudioFiles) {
    mediatest::writeFile(home.file("notes.mp3"), "these are words, not sound");
    std::filesystem::create_directories(home.file("folder.mp3"));
    for (const std::string& path :
         {home.file("missing.mp3"), home.file("notes.mp3"), home.file("folder.mp3")}) {
        SCOPED_TRACE(path);
        ns::Error error;
        EXPECT_FALSE(media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(path), &error));
        EXPECT_EQ(error.domain(), media::NSOSStatusErrorDomain);
    }
}

TEST_F(FilePlayerTest, InterruptionIsAnnouncedBeforeThePlayerPausesAndEndsWithItsDelegateCall) {
    auto player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(fixture("tone-3s.mp3")));
    auto idle = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(fixture("tone-1s.mp3")));
    auto heard = std::make_shared<Heard>();
    auto idleHeard = std::make_shared<Heard>();
    player->setDelegate(heard);
    idle->setDelegate(idleHeard);
    player->play();
    ns::testing::advance(0.5);
    std::vector<std::string> seen;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        media::AVAudioSessionInterruptionNotification, nullptr, nullptr, [&](const ns::Notification& notice) {
            seen.push_back(
                std::to_string(notice.userInfo[media::AVAudioSessionInterruptionTypeKey].integerValue()) +
                (player->isPlaying() ? " playing" : " paused"));
        });
    media::testing::beginInterruption();
    EXPECT_FALSE(player->isPlaying());
    ns::testing::advance(2.0);
    EXPECT_NEAR(player->currentTime(), 0.5, 0.001);
    media::testing::endInterruption();
    ns::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(seen, (std::vector<std::string>{"1 playing", "0 paused"}));
    EXPECT_EQ(heard->events, (std::vector<std::string>{"end interruption"}));
    EXPECT_TRUE(idleHeard->events.empty());  // it was not playing when the interruption began
    EXPECT_FALSE(player->isPlaying());       // the owner decides whether to go on
}

TEST_F(FilePlayerTest, DataCutShortReportsADecodeErrorOnce) {
    const std::string bytes = mediatest::readFile(fixture("tone-3s-indexed.m4a"));
    mediatest::writeFile(home.file("cut.m4a"), bytes.substr(0, bytes.size() * 2 / 3));
    auto player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(home.file("cut.m4a")));
    ASSERT_TRUE(player);  // the index is whole: it opens
    EXPECT_NEAR(player->duration(), 3.0, 0.1);
    auto heard = std::make_shared<Heard>();
    player->setDelegate(heard);
    player->play();
    ns::testing::advance(1.0);
    EXPECT_TRUE(heard->events.empty());  // what is there plays
    ns::testing::advance(3.0);
    EXPECT_EQ(heard->events, (std::vector<std::string>{"decode error NSOSStatusErrorDomain"}));
    EXPECT_FALSE(player->isPlaying());
}

// The three sinks take the same playback: the clock moves the position, the end comes once.
class SinkTest : public mediatest::MediaTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(SinkTest, PlaysAFileToItsEnd) {
    settings.output = GetParam();
    settings.outputFolder = home.file("heard");
    settings.outputDevice = "null";  // ALSA's own device without hardware
    applySettings();
    auto player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(fixture("tone-1s.wav")));
    ASSERT_TRUE(player);
    auto heard = std::make_shared<Heard>();
    player->setDelegate(heard);
    player->play();
    ns::testing::advance(0.5);
    EXPECT_NEAR(player->currentTime(), 0.5, 0.001);
    ns::testing::advance(0.6);
    EXPECT_EQ(heard->events, (std::vector<std::string>{"finished YES"}));
    if (GetParam() == "file") {
        const auto wav = home.file("heard");
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(wav)) {
            files.push_back(entry.path());
        }
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].extension(), ".wav");
        EXPECT_NE(files[0].filename().string().find("tone-1s"), std::string::npos);
        auto decoder = media::detail::AudioDecoder::open(files[0].string(), nullptr);
        ASSERT_TRUE(decoder);
        EXPECT_NEAR(decoder->duration(), 1.0, 0.01);
    }
    player.reset();
    EXPECT_EQ(media::testing::liveDecodingThreads(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sinks, SinkTest, ::testing::Values("null", "file", "alsa"));

}  // namespace
