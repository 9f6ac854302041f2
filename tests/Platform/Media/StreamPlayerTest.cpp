/*
 * Drives the stream player and the URL player against a demo server on loopback that serves copies
 * of the audio fixtures. Every status, duration and buffering-ratio change is read through
 * key-value observers collected in a Reports. Each test builds a stream with stream(), plays it,
 * waits with playUntil or the clock helpers, and gives it back with release(), which removes the
 * observers before dropping the player. Scripted replies, gates and a slow-disk gate let tests
 * hold part of a body or a file access and check what main sees meanwhile; several tests then
 * check that decoding ended once the player was let go.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Crypto/Digest.h"
#include "Foundation/NotificationCenter.h"
#include "Media/PlaybackEngine.h"
#include "Media/StreamPlayer.h"
#include "Media/URLPlayer.h"
#include "MediaTestSupport.h"
#include "tools/demo-server/DemoServer.h"

namespace {

using mediatest::fixture;
using mediatest::readFile;

// An audio file whose address is fixed at construction; audioFileURL parses the stored string on
// each call and dereferences the result, so the address must be one URLWithString accepts.
struct Track : media::AudioFile {
    explicit Track(std::string address) : url(std::move(address)) {}
    ns::URL audioFileURL() const override { return *ns::URL::URLWithString(url); }
    std::string url;
};

// Every report of a stream's observable properties, in order.
struct Reports {
    std::vector<long> statuses;
    std::vector<double> durations;
    std::vector<double> ratios;
};

class StreamTest : public mediatest::MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The fixtures are copied under audio/ in a fresh temporary directory that the server
        // serves as its content, so paths like "audio/tone-3s.mp3" resolve.
        std::filesystem::create_directories(content.file("audio"));
        for (const char* name : {"tone-3s.mp3", "tone-1s.m4a", "tone-1s.ogg"}) {
            std::filesystem::copy_file(fixture(name), content.file(std::string("audio/") + name));
        }
        demo::DemoServer::Options options;
        options.contentDir = content.path();
        options.cipherKey = "12345678";
        server = std::make_unique<demo::DemoServer>(options);
        // A server that fails to start fails SetUp, and the test body is then skipped.
        ASSERT_TRUE(server->start());
    }
    void TearDown() override {
        server->stop();
        MediaTest::TearDown();
    }

    // Makes a stream of the served path and registers three observers keyed by the Reports
    // address, each appending the new value of its property; the Reports must outlive the stream
    // or be detached through release().
    std::shared_ptr<media::StreamPlayer> stream(const std::string& path, Reports& reports) {
        auto player =
            media::StreamPlayer::streamerWithAudioFile(std::make_shared<Track>(server->urlFor(path)));
        player->addObserver(&reports, "status", ui::NSKeyValueObservingOptionNew, nullptr,
                            [&reports](const std::string&, const ns::Dictionary& change, void*) {
                                reports.statuses.push_back(change[ui::NSKeyValueChangeNewKey].integerValue());
                            });
        player->addObserver(&reports, "duration", ui::NSKeyValueObservingOptionNew, nullptr,
                            [&reports](const std::string&, const ns::Dictionary& change, void*) {
                                reports.durations.push_back(change[ui::NSKeyValueChangeNewKey].doubleValue());
                            });
        player->addObserver(&reports, "bufferingRatio", ui::NSKeyValueObservingOptionNew, nullptr,
                            [&reports](const std::string&, const ns::Dictionary& change, void*) {
                                reports.ratios.push_back(change[ui::NSKeyValueChangeNewKey].doubleValue());
                            });
        return player;
    }

    // Moves the clock by passes of 50 ms without letting the work on other threads catch up first (advance()
    // would), for a test that holds that work.
    static void passTime(double seconds) {
        // The 1e-9 slack stops rounding in the summed 0.05 steps from adding an eleventh pass:
        // passTime(0.5) moves the clock by ten 50 ms steps, running main once after each.
        for (double passed = 0; passed < seconds - 1e-9; passed += 0.05) {
            auto& clock = ns::testing::manualClock();
            clock.setNow(clock.now() + 0.05);
            ns::testing::runUntilIdle();
        }
    }

    static void release(std::shared_ptr<media::StreamPlayer>& player, Reports& reports) {
        // Pausing, then removing the observers under the same Reports key, keeps any later report
        // from reaching a Reports that goes out of scope; only then is the test's reference
        // dropped.
        player->pause();
        for (const char* key : {"status", "duration", "bufferingRatio"}) {
            player->removeObserver(&reports, key);
        }
        player.reset();
    }

    testing_support::TempDir content;
    std::unique_ptr<demo::DemoServer> server;
};

TEST_F(StreamTest, BuffersPlaysAndFinishesExactlyOnce) {
    Reports reports;
    auto player = stream("audio/tone-3s.mp3", reports);
    EXPECT_EQ(player->status(), media::StreamPlayerStatusIdle);
    EXPECT_EQ(player->duration(), 0);
    player->setVolume(1.0);
    player->play();
    // Playing sets the shared audio session to the playback category.
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AVAudioSessionCategoryPlayback);
    EXPECT_EQ(player->status(), media::StreamPlayerStatusBuffering);
    EXPECT_TRUE(reports.statuses.empty()) << "reported on a later pass, never inside the call";
    // One pass delivers the buffering report queued by play().
    ns::testing::runUntilIdle();
    ASSERT_FALSE(reports.statuses.empty());
    EXPECT_EQ(reports.statuses.front(), media::StreamPlayerStatusBuffering);
    ASSERT_TRUE(playUntil([&] { return player->status() == media::StreamPlayerStatusPlaying; }, 5));
    ASSERT_TRUE(playUntil([&] { return player->status() == media::StreamPlayerStatusFinished; }, 10));
    // Two more seconds give a repeated finished report the chance to show before it is counted.
    ns::testing::advance(2);
    EXPECT_EQ(std::count(reports.statuses.begin(), reports.statuses.end(), media::StreamPlayerStatusFinished),
              1);
    EXPECT_EQ(reports.statuses.back(), media::StreamPlayerStatusFinished);
    ASSERT_EQ(reports.durations.size(), 1u);
    // One duration report, near the three seconds of the fixture.
    EXPECT_NEAR(reports.durations[0], 3.0, 0.1);
    ASSERT_FALSE(reports.ratios.empty());
    // The ratio only grows, and it ends at 1.0 once the whole file has arrived.
    EXPECT_TRUE(std::is_sorted(reports.ratios.begin(), reports.ratios.end()));
    EXPECT_EQ(reports.ratios.back(), 1.0);
    // The digest of what the stream received equals that of the fixture file, so every byte
    // arrived once and in order.
    EXPECT_EQ(player->sha256(), crypto::hexString(crypto::sha256(readFile(fixture("tone-3s.mp3")))));
    EXPECT_NEAR(player->currentTime(), 3.0, 0.1);
    release(player, reports);
    EXPECT_TRUE(decodingEnded());
}

TEST_F(StreamTest, PausesSeeksWithinWhatArrivedAndStopsToIdle) {
    Reports reports;
    auto player = stream("audio/tone-3s.mp3", reports);
    player->play();
    // Waits until the whole file has arrived and the duration is known, so the seeks below land
    // within what arrived.
    ASSERT_TRUE(playUntil([&] { return player->bufferingRatio() == 1.0 && player->duration() > 0; }, 5));
    ASSERT_TRUE(playUntil([&] { return player->status() == media::StreamPlayerStatusPlaying; }, 5));
    player->pause();
    EXPECT_EQ(player->status(), media::StreamPlayerStatusPaused);
    const double at = player->currentTime();
    ns::testing::advance(1);
    // Exact equality: a paused stream's time does not move while the clock runs for a second.
    EXPECT_EQ(player->currentTime(), at);
    player->play();
    player->setCurrentTime(2.0);  // a seek while playing goes on playing
    EXPECT_EQ(player->status(), media::StreamPlayerStatusPlaying);
    EXPECT_NEAR(player->currentTime(), 2.0, 0.001);
    player->setCurrentTime(60);  // beyond the track: its end
    // A seek past the end is clamped: 60 s on this three-second track leaves the time at most the
    // duration.
    EXPECT_LE(player->currentTime(), player->duration());
    player->stop();
    EXPECT_EQ(player->status(), media::StreamPlayerStatusIdle);
    release(player, reports);
}

TEST_F(StreamTest, InterruptionAndLostRoutePauseTheStream) {
    Reports reports;
    auto player = stream("audio/tone-3s.mp3", reports);
    player->play();
    ASSERT_TRUE(playUntil([&] { return player->status() == media::StreamPlayerStatusPlaying; }, 5));
    media::testing::beginInterruption();
    // Beginning an interruption pauses a playing stream within the call.
    EXPECT_EQ(player->status(), media::StreamPlayerStatusPaused);
    media::testing::endInterruption();
    // Its end resumes the stream that the interruption paused.
    EXPECT_NE(player->status(), media::StreamPlayerStatusPaused);
    media::testing::loseOutputRoute();
    // Losing the output route pauses it too, without any interruption.
    EXPECT_EQ(player->status(), media::StreamPlayerStatusPaused);
    media::testing::endInterruption();  // no interruption paused it: it stays paused
    EXPECT_EQ(player->status(), media::StreamPlayerStatusPaused);
    release(player, reports);
}

// AAC in ADTS frames fetched without a length (chunked; ten seconds, the last held until the stream plays):
// its length is learnt only at its end, reported just before the end on the same pass. An owner that lets the
// stream go on hearing the length hears nothing more, and nothing reaches the stream let go.
TEST_F(StreamTest, AStreamLetGoOnHearingItsLengthAtTheEndHearsNothingMore) {
    const std::string second = readFile(fixture("tone-1s.aac"));  // frames run on from file to file
    demo::ScriptedReply reply;
    reply.contentType = "audio/aac";
    // Nine one-second copies go out at once; the tenth waits behind the gate named "rest", so the
    // end of the body, and with it the length, cannot arrive until the test opens that gate.
    reply.generatedBody = {{second, 9}, {second, 1, "rest"}};
    server->setReply("unsized/tone.aac", reply);
    auto player = media::StreamPlayer::streamerWithAudioFile(
        std::make_shared<Track>(server->urlFor("unsized/tone.aac")));
    std::vector<std::string> heard;
    player->addObserver(
        &heard, "status", ui::NSKeyValueObservingOptionNew, nullptr,
        [&](const std::string&, const ns::Dictionary& change, void*) {
            heard.push_back("status " + std::to_string(change[ui::NSKeyValueChangeNewKey].integerValue()));
        });
    player->addObserver(&heard, "duration", ui::NSKeyValueObservingOptionNew, nullptr,
                        [&](const std::string&, const ns::Dictionary&, void*) {
                            heard.push_back("duration");
                            // Drops the test's reference from inside the duration report, so the
                            // stream is let go during the pass that reaches its end.
                            player.reset();
                        });
    player->play();
    ASSERT_TRUE(playUntil([&] { return player->status() == media::StreamPlayerStatusPlaying; }, 5));
    EXPECT_EQ(player->duration(), 0) << "not known before the end";
    server->openGate("rest");
    // The player is null only after the duration report has run.
    ASSERT_TRUE(playUntil([&] { return !player; }, 15));
    // A further second lets any report still queued for the let-go stream show up in heard.
    ns::testing::advance(1);
    // Buffering, playing, then the duration and nothing after: the finished status the end would
    // bring is not heard.
    EXPECT_EQ(heard, (std::vector<std::string>{"status " + std::to_string(media::StreamPlayerStatusBuffering),
                                               "status " + std::to_string(media::StreamPlayerStatusPlaying),
                                               "duration"}));
    EXPECT_TRUE(decodingEnded());
}

// A stream's disk work held on a slow disk (the decoding reading what arrived, as the sound opens or after a
// seek; a fetch writing into the cache) never holds main: its passes go on, the ratio and the digest tell
// what is counted, and letting the stream go ends the held work at its next access.
TEST_F(StreamTest, SlowDiskWorkNeverHoldsMain) {
    using media::testing::FileAccess;
    const std::string tenSeconds = readFile(fixture("tone-10s.mp3"));
    const std::string threeSeconds = readFile(fixture("tone-3s.mp3"));
    // The ten-second fixture is played from a file address rather than through the server.
    const std::string fileURL = ns::URL::fileURLWithPath(fixture("tone-10s.mp3")).absoluteString();
    auto streamOf = [](const std::string& url) {
        auto player = media::StreamPlayer::streamerWithAudioFile(std::make_shared<Track>(url));
        player->play();
        return player;
    };
    // The digest is that of the bytes the ratio counts.
    auto expectDigestOfWhatArrived = [](const media::StreamPlayer& player, const std::string& bytes) {
        // The ratio times the full size, rounded, is the count of bytes that arrived: a ratio of
        // 0.25 on a 40,000-byte file hashes the first 10,000 bytes.
        const auto counted = static_cast<std::size_t>(std::llround(player.bufferingRatio() * bytes.size()));
        EXPECT_EQ(player.sha256(), crypto::hexString(crypto::sha256(bytes.substr(0, counted))));
    };
    struct Case {
        const char* name;
        // Which kind of file access the gate holds for this case.
        FileAccess held;
        // Starts a stream whose next access of the kind the gate holds.
        std::function<std::shared_ptr<media::StreamPlayer>(mediatest::ReadGate& gate)> start;
        // What main does and sees meanwhile.
        std::function<void(media::StreamPlayer& player)> whileHeld;
    };
    const std::vector<Case> cases = {
        {"the decoding's first read, the file loading", FileAccess::StreamRead,
         [&](mediatest::ReadGate& gate) {
             // Closed before the stream starts, so the very first read of the decoding is the one
             // held.
             gate.close();
             return streamOf(fileURL);
         },
         [&](media::StreamPlayer& player) {
             // The loading and its reports go on to the end while the sound is still opening.
             EXPECT_TRUE(ns::testing::spinUntil([&] { return player.bufferingRatio() == 1.0; }));
             // Ten passes of 50 ms with the read still held: the status stays buffering because
             // the sound has not opened.
             passTime(0.5);
             EXPECT_EQ(player.status(), media::StreamPlayerStatusBuffering);
             expectDigestOfWhatArrived(player, tenSeconds);
         }},
        {"the decoding's read after a seek", FileAccess::StreamRead,
         [&](mediatest::ReadGate& gate) {
             auto player = streamOf(fileURL);
             EXPECT_TRUE(playUntil(
                 [&] {
                     return player->bufferingRatio() == 1.0 &&
                            player->status() == media::StreamPlayerStatusPlaying;
                 },
                 5));
             // Two seconds decoded ahead: the read the gate holds is the seek's.
             EXPECT_TRUE(ns::testing::spinUntil(media::detail::PlaybackEngine::localDecodingCaughtUp));
             // Closed only now, after the decoding caught up, so the next read it makes is the
             // seek's.
             gate.close();
             player->setCurrentTime(8);
             return player;
         },
         [&](media::StreamPlayer& player) {
             passTime(0.5);
             EXPECT_EQ(player.status(), media::StreamPlayerStatusBuffering);
             // The time already reports the seek target while the read behind it is held.
             EXPECT_NEAR(player.currentTime(), 8, 0.001);
             expectDigestOfWhatArrived(player, tenSeconds);
         }},
        {"a fetch's second write into the cache", FileAccess::CacheWrite,
         [&](mediatest::ReadGate& gate) {
             // The case holds the fetch's second write into the cache, so the gate is closed with
             // one access let through.
             gate.close(1);
             return streamOf(server->urlFor("audio/tone-3s.mp3"));
         },
         [&](media::StreamPlayer& player) {
             passTime(0.5);
             EXPECT_GT(player.bufferingRatio(), 0.0);
             // With the fetch held partway, the ratio sits strictly between nothing and all, and
             // the digest still matches the counted prefix.
             EXPECT_LT(player.bufferingRatio(), 1.0);
             expectDigestOfWhatArrived(player, threeSeconds);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gate = std::make_shared<mediatest::ReadGate>();
        // Hands the gate the kind of access this case holds.
        readFilesThrough(gate, {c.held});
        auto player = c.start(*gate);
        // Waits until an access is actually blocked at the gate, so whileHeld runs while the work
        // is held.
        ASSERT_TRUE(ns::testing::spinUntil([&] { return gate->readerWaiting(); }));
        c.whileHeld(*player);
        // The stream is stopped and let go while its access is still held; mainWentOn then marks
        // the point from which accesses are counted.
        player->stop();
        player.reset();
        gate->mainWentOn();
        EXPECT_TRUE(decodingEnded());
        EXPECT_FALSE(gate->mainWasHeld());
        // Exactly one access after the mark, the held one, which ends the work; a count above one
        // means the let-go stream went on reading or writing.
        EXPECT_EQ(gate->passesAfterMainWentOn(), 1) << "accesses after the stream was let go";
    }
}

TEST_F(StreamTest, HintsAreRecorded) {
    // Setting a hint records the file's address under the "streamHint" summary.
    media::StreamPlayer::setHintWithAudioFile(std::make_shared<Track>(server->urlFor("audio/next.mp3")));
    EXPECT_EQ(ui::testing::recordedSummaries("streamHint"),
              (std::vector<std::string>{server->urlFor("audio/next.mp3")}));
}

// Bad input: each ends in error (or finished, for what decoded whole), holds no thread afterwards, and the
// URL player posts its failure notice for the same address.
TEST_F(StreamTest, BadInputEndsInErrorAndFreesTheThread) {
    const std::string mp3 = readFile(fixture("tone-3s.mp3"));
    // A short stall limit lets the stalled case, whose body never comes, end in error well within
    // the test's wait.
    settings.streamStallSeconds = 0.5;
    applySettings();
    struct Case {
        const char* name;
        demo::ScriptedReply reply;
        long expected;
    };
    auto reply = [](int status, std::string type, std::string body) {
        demo::ScriptedReply r;
        r.status = status;
        r.contentType = std::move(type);
        r.body = std::move(body);
        return r;
    };
    std::vector<Case> cases = {
        {"missing", reply(404, "text/html", "<html><body>Not Found</body></html>"),
         media::StreamPlayerStatusError},
        {"page", reply(200, "audio/mpeg", "<!DOCTYPE html><html><body>Sign in first</body></html>"),
         media::StreamPlayerStatusError},
        {"empty", reply(200, "audio/mpeg", ""), media::StreamPlayerStatusError},
        {"dropped", reply(200, "audio/mpeg", mp3), media::StreamPlayerStatusError},
        {"stalled", reply(200, "audio/mpeg", mp3), media::StreamPlayerStatusError},
        {"named-text", reply(200, "text/plain", mp3), media::StreamPlayerStatusFinished},
    };
    // Index 3 is "dropped", whose body stops after half the file, and index 4 is "stalled", whose
    // gate never opens; both depend on the order of the list above.
    cases[3].reply.truncateAfter = mp3.size() / 2;
    cases[4].reply.holdUntil = "never";
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one case expected to finish is served under a .txt name with a text type; the rest
        // keep .mp3.
        const std::string path = std::string("bad/") + c.name +
                                 (c.expected == media::StreamPlayerStatusFinished ? ".txt" : ".mp3");
        server->setReply(path, c.reply);
        Reports reports;
        auto player = stream(path, reports);
        player->play();
        EXPECT_TRUE(playUntil([&] { return player->status() == c.expected; }, 30));
        // The expected final status is reported exactly once.
        EXPECT_EQ(std::count(reports.statuses.begin(), reports.statuses.end(), c.expected), 1);
        release(player, reports);
        EXPECT_TRUE(decodingEnded());

        // The URL player is then given the same address and the same scripted reply.
        auto urlPlayer = media::URLPlayer::initWithURL(*ns::URL::URLWithString(server->urlFor(path)));
        int ended = 0, failed = 0;
        auto& center = ns::NotificationCenter::defaultCenter();
        auto endToken = center.addObserverForName(media::AVPlayerItemDidPlayToEndTimeNotification, nullptr,
                                                  nullptr, [&](const ns::Notification&) { ++ended; });
        auto failToken =
            center.addObserverForName(media::AVPlayerItemFailedToPlayToEndTimeNotification, nullptr, nullptr,
                                      [&](const ns::Notification&) { ++failed; });
        urlPlayer->play();
        EXPECT_TRUE(playUntil([&] { return ended + failed > 0; }, 30));
        ns::testing::advance(1);
        // The notice matching the stream's outcome came once: failure for the error cases, end of
        // play for the case that finished.
        EXPECT_EQ(c.expected == media::StreamPlayerStatusError ? failed : ended, 1);
        EXPECT_EQ(ended + failed, 1);
        // Either way the URL player has stopped.
        EXPECT_EQ(urlPlayer->rate(), 0);
        // The observers capture this case's counters by reference, so they are removed before
        // those go out of scope.
        center.removeObserver(endToken);
        center.removeObserver(failToken);
        urlPlayer.reset();
        EXPECT_TRUE(decodingEnded());
    }
}

TEST_F(StreamTest, URLPlayerPlaysToItsEndAndOnlyItPostsItemNotices) {
    std::vector<std::string> notices;
    auto& center = ns::NotificationCenter::defaultCenter();
    std::vector<ns::NotificationCenter::ObserverToken> tokens;
    // A null sender hears these notices from any object, so a stream posting one would show.
    for (const char* name : {media::AVPlayerItemDidPlayToEndTimeNotification,
                             media::AVPlayerItemFailedToPlayToEndTimeNotification}) {
        tokens.push_back(center.addObserverForName(
            name, nullptr, nullptr, [&](const ns::Notification& n) { notices.push_back(n.name); }));
    }
    // A stream played to its end posts nothing.
    Reports reports;
    auto streamPlayer = stream("audio/tone-1s.ogg", reports);
    streamPlayer->play();
    ASSERT_TRUE(playUntil([&] { return streamPlayer->status() == media::StreamPlayerStatusFinished; }, 10));
    ns::testing::runUntilIdle();
    // The stream finished and one more pass ran, yet no item notice was posted.
    EXPECT_TRUE(notices.empty());
    release(streamPlayer, reports);

    auto player = media::URLPlayer::initWithURL(*ns::URL::URLWithString(server->urlFor("audio/tone-1s.m4a")));
    EXPECT_EQ(player->rate(), 0);
    // The item's duration is NaN until the file has loaded.
    EXPECT_TRUE(std::isnan(player->currentItem()->duration()));
    player->play();
    // The rate turns to 1 within play(), before any data arrives.
    EXPECT_EQ(player->rate(), 1);
    ASSERT_TRUE(playUntil([&] { return !std::isnan(player->currentItem()->duration()); }, 5));
    EXPECT_NEAR(player->currentItem()->duration(), 1.0, 0.1);
    ASSERT_TRUE(playUntil([&] { return player->currentTime() > 0.3; }, 5));
    player->pause();
    EXPECT_EQ(player->rate(), 0);
    const double kept = player->currentTime();
    ns::testing::advance(1);
    // Paused, the time holds exactly through a second of clock.
    EXPECT_EQ(player->currentTime(), kept);
    player->play();
    ASSERT_TRUE(playUntil([&] { return !notices.empty(); }, 5));
    ns::testing::advance(1);
    // Exactly one end-of-play notice and no failure notice, even after another second.
    EXPECT_EQ(notices, (std::vector<std::string>{media::AVPlayerItemDidPlayToEndTimeNotification}));
    // Reaching the end sets the rate back to 0.
    EXPECT_EQ(player->rate(), 0);
    for (auto token : tokens) {
        center.removeObserver(token);
    }
}

}  // namespace
