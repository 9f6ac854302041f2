#include <unistd.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "Crypto/Digest.h"
#include "Foundation/NotificationCenter.h"
#include "Media/AudioDecoder.h"
#include "Media/FilePlayer.h"
#include "Media/PlaybackEngine.h"
#include "Media/Recorder.h"
#include "Media/StreamPlayer.h"
#include "Media/URLPlayer.h"
#include "MediaTestSupport.h"

namespace {

using mediatest::fixture;

struct Heard : media::FilePlayerDelegate {
    std::vector<std::string> events;
    double finishedAt = 0;  // on the clock
    void audioPlayerDidFinishPlaying(media::FilePlayer& player, bool successfully) override {
        events.push_back(std::string("finished ") + (successfully ? "YES" : "NO") +
                         (player.isPlaying() ? " playing" : ""));
        finishedAt = ns::currentClock().now();
    }
    void audioPlayerDecodeErrorDidOccur(media::FilePlayer&, const ns::Error& error) override {
        events.push_back("decode error " + error.domain());
        lastError = error;
    }
    ns::Error lastError;
    void audioPlayerEndInterruption(media::FilePlayer&) override { events.push_back("end interruption"); }
};

// A local file played as a stream.
struct LocalTrack : media::AudioFile {
    explicit LocalTrack(ns::URL address) : url(std::move(address)) {}
    ns::URL audioFileURL() const override { return url; }
    ns::URL url;
};

class FilePlayerTest : public mediatest::MediaTest {};

TEST_F(FilePlayerTest, PlaysOnTheClockAndFinishesOnceWithYes) {
    auto player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(fixture("tone-3s.mp3")));
    ASSERT_TRUE(player);
    auto heard = std::make_shared<Heard>();
    player->setDelegate(heard);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), 0);
    // Opened on the player's thread: the duration comes a few passes later.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return player->duration() > 0; }));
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

TEST_F(FilePlayerTest, RefusesMissingAndUnreadableFilesAndReportsNonAudioOnALaterPass) {
    std::filesystem::create_directories(home.file("folder.mp3"));
    mediatest::writeFile(home.file("locked.mp3"), mediatest::readFile(fixture("tone-1s.mp3")));
    std::filesystem::permissions(home.file("locked.mp3"), std::filesystem::perms::none);
    const bool runsAsRoot = ::geteuid() == 0;  // reads whatever the permissions say
    for (const std::string& path :
         {home.file("missing.mp3"), home.file("folder.mp3"), home.file("locked.mp3")}) {
        if (runsAsRoot && path.ends_with("locked.mp3")) {
            continue;
        }
        SCOPED_TRACE(path);
        ns::Error error;
        EXPECT_FALSE(media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(path), &error));
        EXPECT_EQ(error.domain(), media::NSOSStatusErrorDomain);
        EXPECT_EQ(error.code(), media::kAudioFileUnsupportedDataFormatError);
    }
    // Whether a file holds sound is found out by reading it, which the player's thread does.
    mediatest::writeFile(home.file("notes.mp3"), "these are words, not sound");
    auto player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(home.file("notes.mp3")));
    ASSERT_TRUE(player);
    auto heard = std::make_shared<Heard>();
    player->setDelegate(heard);
    player->play();
    EXPECT_TRUE(heard->events.empty());
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !heard->events.empty(); }));
    EXPECT_EQ(heard->events, (std::vector<std::string>{"decode error NSOSStatusErrorDomain"}));
    EXPECT_EQ(heard->lastError.code(), media::kAudioFileUnsupportedDataFormatError);
    EXPECT_FALSE(player->isPlaying());
}

// Two files joined, the second half another layout or rate: played through to a clean end, in the time its
// sound lasts.
TEST_F(FilePlayerTest, PlaysAStreamWhoseLayoutOrRateChangesForTheTimeItsSoundLasts) {
    const auto secondsOf = [](const std::string& name) {
        auto decoder = media::detail::AudioDecoder::open(fixture(name), nullptr);
        std::vector<std::int16_t> out;
        std::size_t frames = 0;
        while (decoder && decoder->read(out, 4096) == media::detail::AudioDecoder::Status::Ok) {
            frames += out.size() / media::detail::kChannels;
            out.clear();
        }
        return static_cast<double>(frames) / media::detail::kSampleRate;
    };
    const double stereo = secondsOf("joined-part-stereo.mp3");
    for (const auto& [name, second] : {std::pair{"stereo-then-mono.mp3", "joined-part-mono.mp3"},
                                       std::pair{"44k-then-22k.mp3", "joined-part-22k.mp3"}}) {
        SCOPED_TRACE(name);
        auto player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(fixture(name)));
        ASSERT_TRUE(player);
        auto heard = std::make_shared<Heard>();
        player->setDelegate(heard);
        player->play();
        const double start = ns::currentClock().now();
        ns::testing::advance(5);
        EXPECT_EQ(heard->events, (std::vector<std::string>{"finished YES"}));
        // Ticks come every 0.05 s.
        EXPECT_NEAR(heard->finishedAt - start, stereo + secondsOf(second), 0.06);
    }
}

// A WAV whose header claims far more than the file holds plays what it holds and then finishes, through
// either player, like a cut MP3: nothing is left showing as playing.
TEST_F(FilePlayerTest, AWavClaimingMoreThanItHoldsFinishes) {
    std::string wav = mediatest::readFile(fixture("tone-1s.wav"));
    const std::size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    for (std::size_t at : {std::size_t{4}, data + 4}) {
        wav.replace(at, 4, std::string("\xf0\xff\xff\x7f", 4));
    }
    mediatest::writeFile(home.file("lying.wav"), wav);
    const ns::URL url = ns::URL::fileURLWithPath(home.file("lying.wav"));

    auto player = media::FilePlayer::initWithContentsOfURL(url);
    ASSERT_TRUE(player);
    auto heard = std::make_shared<Heard>();
    player->setDelegate(heard);
    player->play();
    ns::testing::advance(0.5);
    EXPECT_TRUE(player->isPlaying());
    ns::testing::advance(1.0);
    EXPECT_EQ(heard->events, (std::vector<std::string>{"finished YES"}));

    auto stream = media::StreamPlayer::streamerWithAudioFile(std::make_shared<LocalTrack>(url));
    stream->play();
    EXPECT_TRUE(playUntil([&] { return stream->status() == media::StreamPlayerStatusFinished; }, 3));
    EXPECT_EQ(stream->status(), media::StreamPlayerStatusFinished);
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
    ASSERT_TRUE(ns::testing::spinUntil([&] { return player->duration() > 0; }));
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

// A player let go while its work is held in the middle of a read on a slow disk goes at once: main is not
// held, and the work stops at its next read instead of reading on for nobody, then ends on its own.
TEST_F(FilePlayerTest, LettingGoMidReadNeverHoldsMain) {
    const ns::URL url = ns::URL::fileURLWithPath(fixture("tone-10s.mp3"));
    using LetGo = std::function<void()>;
    struct Case {
        const char* name;
        // Starts a player whose next read the gate holds; answers how to let the player go.
        std::function<LetGo(mediatest::ReadGate& gate)> start;
    };
    const std::vector<Case> cases = {
        {"a file player opening",
         [&](mediatest::ReadGate& gate) {
             gate.close();
             auto player = media::FilePlayer::initWithContentsOfURL(url);
             return LetGo([player]() mutable { player.reset(); });
         }},
        {"a file player seeking",
         [&](mediatest::ReadGate& gate) {
             auto player = media::FilePlayer::initWithContentsOfURL(url);
             player->play();
             ns::testing::advance(0.1);
             // Opened, and two seconds decoded ahead: the read the gate holds is the seek's.
             EXPECT_TRUE(ns::testing::spinUntil(media::detail::PlaybackEngine::localDecodingCaughtUp));
             gate.close();
             player->setCurrentTime(8);  // far past what was read ahead
             return LetGo([player]() mutable { player.reset(); });
         }},
        {"a streamed file loading",
         [&](mediatest::ReadGate& gate) {
             gate.close(1);
             auto stream = media::StreamPlayer::streamerWithAudioFile(std::make_shared<LocalTrack>(url));
             stream->play();
             return LetGo([stream]() mutable {
                 stream->stop();
                 stream.reset();
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gate = std::make_shared<mediatest::ReadGate>();
        readFilesThrough(gate);
        LetGo letGo = c.start(*gate);
        ASSERT_TRUE(ns::testing::spinUntil([&] { return gate->readerWaiting(); }));
        letGo();
        gate->mainWentOn();
        EXPECT_TRUE(decodingEnded());
        EXPECT_FALSE(gate->mainWasHeld());
        EXPECT_EQ(gate->passesAfterMainWentOn(), 1) << "reads after the player was let go";
    }
}

// A streamed file plays as soon as its first part is read, as a streamed address does, while the rest is
// still to come.
TEST_F(FilePlayerTest, AStreamedFilePlaysFromItsFirstPart) {
    auto gate = std::make_shared<mediatest::ReadGate>(60);
    readFilesThrough(gate);
    gate->close(1);
    const std::string path = fixture("tone-10s.mp3");
    auto stream = media::StreamPlayer::streamerWithAudioFile(
        std::make_shared<LocalTrack>(ns::URL::fileURLWithPath(path)));
    stream->play();
    // The gate holds every part after the first, however far the loading got.
    EXPECT_TRUE(ns::testing::spinUntil([&] { return stream->status() == media::StreamPlayerStatusPlaying; }));
    EXPECT_LT(stream->bufferingRatio(), 1.0);
    gate->mainWentOn();
    EXPECT_TRUE(playUntil([&] { return stream->bufferingRatio() == 1.0; }, 5));
    EXPECT_EQ(stream->sha256(), crypto::hexString(crypto::sha256(mediatest::readFile(path))));
    stream->stop();
    stream.reset();
    EXPECT_TRUE(decodingEnded());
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
    EXPECT_TRUE(decodingEnded());
}

INSTANTIATE_TEST_SUITE_P(Sinks, SinkTest, ::testing::Values("null", "file", "alsa"));

}  // namespace

#ifdef DQ_DEBUG_CHECKS
// A player's last owner on another thread (a block on a queue that kept it) would end its run-loop items and
// its engine from there: it aborts, naming the destructor, whichever player it is.
TEST(MediaPlayerDeathTest, PlayersAreLetGoOnMainOnly) {
    const ns::URL tone = ns::URL::fileURLWithPath(fixture("tone-1s.mp3"));
    struct Case {
        const char* destructor;
        std::function<std::shared_ptr<void>()> make;
    };
    const std::vector<Case> cases = {
        {"~FilePlayer",
         [&] { return std::shared_ptr<void>(media::FilePlayer::initWithContentsOfURL(tone)); }},
        {"~StreamPlayer",
         [&] {
             return std::shared_ptr<void>(
                 media::StreamPlayer::streamerWithAudioFile(std::make_shared<LocalTrack>(tone)));
         }},
        {"~URLPlayer", [&] { return std::shared_ptr<void>(media::URLPlayer::initWithURL(tone)); }},
        {"~Recorder",
         [&] {
             return std::shared_ptr<void>(media::Recorder::initWithURL(
                 ns::URL::fileURLWithPath(::testing::TempDir() + "voice"), ns::Dictionary{}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destructor);
        EXPECT_DEATH(
            {
                std::shared_ptr<void> player = c.make();
                std::thread([player = std::move(player)]() mutable { player.reset(); }).join();
            },
            std::string(c.destructor) + " must be called on the main thread");
    }
}
#endif
