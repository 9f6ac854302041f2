// Reports never come from inside a call on a player or the recorder: owners let their players go in reports,
// and a call made when the sound's end is due, but not yet reported, must survive that.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Media/FilePlayer.h"
#include "Media/Recorder.h"
#include "Media/StreamPlayer.h"
#include "Media/URLPlayer.h"
#include "MediaTestSupport.h"

namespace {

using mediatest::fixture;

// A player of one kind and its owner, which counts the player's ends (and failures) and, when it lets go,
// drops the player in each report of its end.
class OwnedPlayer {
public:
    virtual ~OwnedPlayer() = default;
    virtual void play() = 0;
    virtual double currentTime() const = 0;
    virtual bool held() const = 0;
    // The owner's call named `name` on its player.
    virtual void call(const std::string& name) = 0;

    bool letsGo = false;
    int ends = 0;
};

// The calls a file player and a stream both take, by the table's names.
template <class Player>
void callNamed(Player& player, const std::string& name) {
    if (name == "pause") player.pause();
    if (name == "stop") player.stop();
    if (name == "seek") player.setCurrentTime(0.5);
    if (name == "play") player.play();
    if (name == "volume") player.setVolume(0.5f);
    if (name == "current time") static_cast<void>(player.currentTime());
    if (name == "interruption") media::testing::beginInterruption();
}

class OwnedFilePlayer : public OwnedPlayer,
                        public media::FilePlayerDelegate,
                        public std::enable_shared_from_this<OwnedFilePlayer> {
public:
    static std::shared_ptr<OwnedPlayer> make(const std::string& path) {
        auto owner = std::make_shared<OwnedFilePlayer>();
        owner->player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(path));
        owner->player->setDelegate(owner);
        return owner;
    }
    void play() override { player->play(); }
    double currentTime() const override { return player->currentTime(); }
    bool held() const override { return player != nullptr; }
    void call(const std::string& name) override { callNamed(*player, name); }
    void audioPlayerDidFinishPlaying(media::FilePlayer&, bool) override { heardTheEnd(); }
    void audioPlayerDecodeErrorDidOccur(media::FilePlayer&, const ns::Error&) override { heardTheEnd(); }
    void audioPlayerEndInterruption(media::FilePlayer&) override {
        if (letsGo) player.reset();
    }

private:
    void heardTheEnd() {
        ++ends;
        if (letsGo) player.reset();
    }
    std::shared_ptr<media::FilePlayer> player;
};

struct StreamedFile : media::AudioFile {
    explicit StreamedFile(std::string file) : path(std::move(file)) {}
    ns::URL audioFileURL() const override { return ns::URL::fileURLWithPath(path); }
    std::string path;
};

class OwnedStream : public OwnedPlayer {
public:
    static std::shared_ptr<OwnedPlayer> make(const std::string& path) {
        auto owner = std::make_shared<OwnedStream>();
        owner->stream = media::StreamPlayer::streamerWithAudioFile(std::make_shared<StreamedFile>(path));
        OwnedStream* self = owner.get();
        owner->stream->addObserver(
            self, "status", ui::NSKeyValueObservingOptionNew, nullptr,
            [self](const std::string&, const ns::Dictionary& change, void*) {
                const long status = change[ui::NSKeyValueChangeNewKey].integerValue();
                if (status == media::StreamPlayerStatusFinished || status == media::StreamPlayerStatusError) {
                    ++self->ends;
                    if (self->letsGo) self->stream.reset();
                }
            });
        return owner;
    }
    ~OwnedStream() override {
        if (stream) stream->removeObserver(this, "status");
    }
    void play() override { stream->play(); }
    double currentTime() const override { return stream->currentTime(); }
    bool held() const override { return stream != nullptr; }
    void call(const std::string& name) override { callNamed(*stream, name); }

private:
    std::shared_ptr<media::StreamPlayer> stream;
};

class OwnedURLPlayer : public OwnedPlayer {
public:
    static std::shared_ptr<OwnedPlayer> make(const std::string& path) {
        auto owner = std::make_shared<OwnedURLPlayer>();
        owner->player = media::URLPlayer::initWithURL(ns::URL::fileURLWithPath(path));
        auto& center = ns::NotificationCenter::defaultCenter();
        std::weak_ptr<OwnedURLPlayer> weak = owner;
        const void* item = owner->player->currentItem().get();
        for (const char* name : {media::AVPlayerItemDidPlayToEndTimeNotification,
                                 media::AVPlayerItemFailedToPlayToEndTimeNotification}) {
            owner->observations.push_back(center.observe(name, item, [weak](const ns::Notification&) {
                auto self = weak.lock();
                if (!self) return;
                ++self->ends;
                if (self->letsGo) self->player.reset();
            }));
        }
        return owner;
    }
    void play() override { player->play(); }
    double currentTime() const override { return player->currentTime(); }
    bool held() const override { return player != nullptr; }
    void call(const std::string& name) override {
        if (name == "pause") player->pause();
        if (name == "play") player->play();
        if (name == "current time") static_cast<void>(player->currentTime());
    }

private:
    std::shared_ptr<media::URLPlayer> player;
    std::vector<ns::NotificationObservation> observations;
};

// The recorder's "end" is the report of its stop: the file complete, or the encoding failed under it.
class OwnedRecorder : public OwnedPlayer,
                      public media::RecorderDelegate,
                      public std::enable_shared_from_this<OwnedRecorder> {
public:
    static std::shared_ptr<OwnedPlayer> make(const std::string& path) {
        auto owner = std::make_shared<OwnedRecorder>();
        owner->recorder =
            media::Recorder::initWithURL(ns::URL::fileURLWithPath(path),
                                         ns::Dictionary{{media::AVFormatIDKey, media::kAudioFormatMPEG4AAC},
                                                        {media::AVSampleRateKey, 44100.0},
                                                        {media::AVNumberOfChannelsKey, 2}});
        owner->recorder->setDelegate(owner);
        return owner;
    }
    void play() override { EXPECT_TRUE(recorder->record()); }
    double currentTime() const override { return recorder->currentTime(); }
    bool held() const override { return recorder != nullptr; }
    void call(const std::string& name) override {
        if (name == "encoding fails at stop") media::testing::failNextRecordingEncodes(1);
        recorder->stop();
    }
    void audioRecorderDidFinishRecording(media::Recorder&, bool) override { heardTheEnd(); }
    void audioRecorderEncodeErrorDidOccur(media::Recorder&, const ns::Error&) override { heardTheEnd(); }

private:
    void heardTheEnd() {
        ++ends;
        if (letsGo) recorder.reset();
    }
    std::shared_ptr<media::Recorder> recorder;
};

class PlayerReportsTest : public mediatest::MediaTest {};

// Each kind of player, with each call its owner makes, when the last of the sound has played by the clock but
// no pass has reported it yet (main was busy past the end): the call returns without a report, whether the
// owner lets the player go in it or keeps it; the end comes once, on a later pass; after it a kept player is
// at 0 and plays the whole sound again. A stop lets a stream go to idle, its end with it; a stream or URL
// player that finished stays so. The recorder's stop, the file complete or its encoding failed, likewise.
TEST_F(PlayerReportsTest, ACallWhenTheEndIsDueNeverReportsFromInsideItAndTheEndComesOnce) {
    const std::string tone = fixture("tone-1s.wav");  // 1.0 s
    struct Kind {
        const char* name;
        std::function<std::shared_ptr<OwnedPlayer>()> make;
        std::vector<std::string> calls;
        bool playsAgainAfterItsEnd;
    };
    const std::vector<std::string> all = {"pause",  "stop",         "seek",        "play",
                                          "volume", "current time", "interruption"};
    const std::vector<Kind> kinds = {
        {"file player", [&] { return OwnedFilePlayer::make(tone); }, all, true},
        {"stream", [&] { return OwnedStream::make(tone); }, all, false},
        {"URL player", [&] { return OwnedURLPlayer::make(tone); }, {"pause", "play", "current time"}, false},
        {"recorder",
         [&] { return OwnedRecorder::make(home.file("voice")); },
         {"stop", "encoding fails at stop"},
         true},
    };
    for (const Kind& kind : kinds) {
        for (const std::string& call : kind.calls) {
            for (const bool letsGo : {true, false}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + call +
                             (letsGo ? ", let go in its reports" : ", kept"));
                const bool stopsAStream = std::string(kind.name) == "stream" && call == "stop";
                const int endsDue = stopsAStream ? 0 : 1;
                auto owner = kind.make();
                owner->letsGo = letsGo;
                owner->play();
                ASSERT_TRUE(playUntil([&] { return owner->currentTime() > 0.2; }, 3));
                // The whole second decoded, then the clock past its end with no pass.
                ASSERT_TRUE(ns::testing::spinUntil([] { return ns::testing::workInFlight().empty(); }));
                auto& clock = ns::testing::manualClock();
                clock.setNow(clock.now() + 2);

                owner->call(call);
                EXPECT_EQ(owner->ends, 0) << "reported from inside the call";
                ns::testing::advance(1.5);
                EXPECT_EQ(owner->ends, endsDue);
                EXPECT_EQ(owner->held(), !letsGo || endsDue == 0);

                if (owner->held() && (kind.playsAgainAfterItsEnd || stopsAStream)) {
                    owner->play();
                    EXPECT_EQ(owner->currentTime(), 0);
                    ASSERT_TRUE(playUntil([&] { return owner->currentTime() >= 0.5; }, 2));
                    EXPECT_NEAR(owner->currentTime(), 0.5, 0.06);
                    EXPECT_EQ(owner->ends, endsDue) << "another end at once";
                }
                owner.reset();
                media::testing::resetAudioSession();  // the interruption's
                EXPECT_TRUE(decodingEnded());
            }
        }
    }
}

}  // namespace
