// The voice recorder: the level reported from a scripted input, the own recording kept at 1.0 s and not
// before, the self-stop at 30 s that a later recording never inherits, the earlier recording left intact by
// one that is not kept or not complete (an encoding error, the platform ending it), and the own playback on a
// round play button.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Audio/AudioButton.h"
#include "Audio/RecoderController.h"
#include "AudioTestSupport.h"
#include "Foundation/WorkInFlight.h"
#include "Media/AudioSession.h"
#include "Media/MediaTesting.h"
#include "Media/Recorder.h"
#include "Model/NewsManager.h"
#include "Model/RecordAbstract.h"
#include "support/FullDatabase.h"

namespace {

using audio_testing::fixture;
using ns::testing::advance;

struct RecordingScreen : RecoderDelegate {
    std::optional<std::string> path;
    std::shared_ptr<RecordAbstract> item = std::make_shared<RecordAbstract>();
    std::shared_ptr<AudioButton> button = std::make_shared<AudioButton>(ui::Rect{0, 0, 40, 40});
    std::vector<std::string> events;
    std::vector<float> pitches;
    int abstractsAsked = 0;

    std::optional<std::string> recordPath() override { return path; }
    std::shared_ptr<RecordAbstract> recordAbstract() override {
        ++abstractsAsked;
        return item;
    }
    std::shared_ptr<AudioButton> playButton() override { return button; }
    void recoderSuccessfullyStarted(bool started) override {
        events.push_back(started ? "started YES" : "started NO");
    }
    void recoderSuccessfullyFinished(bool finished) override {
        events.push_back(finished ? "finished YES" : "finished NO");
    }
    float recorderTime(float, float pitch) override {
        pitches.push_back(pitch);
        return 0;
    }
    void audioPlayerDecodeErrorDidOccur(RecoderController&, const ns::Error&) override {
        events.push_back("decode error");
    }
    void audioRecorderEncodeErrorDidOccur(RecoderController&, const ns::Error&) override {
        events.push_back("encode error");
    }
};

class RecoderControllerTest : public audio_testing::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        screen->path = home.file("voice");
        screen->item->setAbstractId(std::string("501"));
        screen->item->setTitle(std::string("第一句"));
        screen->item->setPlayURL(std::string("http://127.0.0.1:1/line-1.mp3"));
        recoder->setDelegate(screen);
    }
    void TearDown() override {
        recoder->stopRecoder();
        recoder->stopPlayer();
        recoder->setDelegate({});
        // A kept recording's row is written on the news queue: it lands in this test's store, not the next's.
        news()->news_queue()->sync([] {});
        AudioFixture::TearDown();
    }
    std::shared_ptr<NewsManager> news() { return newsManagerOf(*CoreDunMar::sharedCore()); }
    // Records 1.5 s and stops: a recording kept with its row. Answers the file's contents once the row is in.
    std::string keepARecording() {
        recoder->startRecoderWithInfo();
        advance(1.5);
        recoder->stopRecoder();
        EXPECT_TRUE(ns::testing::spinUntil([&] { return rowSaved(); })) << "the row was not saved";
        return contents(*screen->path);
    }
    bool rowSaved() { return news()->isRecordAbstractSaved(screen->item, 1); }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::shared_ptr<RecoderController> recoder = RecoderController::defaultRecoder();
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
};

TEST_F(RecoderControllerTest, AsksForAACAtTwelveThousandEightHundredBitsAndTheLevelFormula) {
    const ns::Dictionary aac = RecoderController::recordSettings(1);
    EXPECT_EQ(aac[media::AVFormatIDKey].integerValue(), media::kAudioFormatMPEG4AAC);
    EXPECT_EQ(aac[media::AVSampleRateKey].doubleValue(), 44100.0);
    EXPECT_EQ(aac[media::AVNumberOfChannelsKey].integerValue(), 2);
    EXPECT_EQ(aac[media::AVEncoderBitRateKey].integerValue(), 12800);
    EXPECT_EQ(aac[media::AVEncoderAudioQualityKey].integerValue(), media::AVAudioQualityHigh);
    EXPECT_EQ(aac.keys(),
              (std::vector<std::string>{media::AVFormatIDKey, media::AVSampleRateKey,
                                        media::AVNumberOfChannelsKey, media::AVEncoderBitRateKey,
                                        media::AVLinearPCMBitDepthKey, media::AVEncoderAudioQualityKey}));
    EXPECT_FALSE(RecoderController::recordSettings(6).contains(media::AVEncoderBitRateKey));
    EXPECT_EQ(RecoderController::recordSettings(9)[media::AVFormatIDKey].integerValue(),
              media::kAudioFormatAppleIMA4);

    struct Case {
        double linear;
        float pitch;
    };
    for (const Case& c : {Case{0.5, 0.7f}, Case{0.03, 0.0f}, Case{0.031, 0.231f}, Case{0.0, 0.0f}})
        EXPECT_NEAR(RecoderController::pitchForLinearLevel(c.linear), c.pitch, 1e-6) << c.linear;
}

TEST_F(RecoderControllerTest, ScriptedInputReachesTheDelegateAsTheLevel) {
    settings.input = "script";
    settings.inputScript.assign(30, {-40, -30});  // linear 0.01: quiet
    settings.inputScript.push_back({20 * std::log10(0.5), -3});
    applySettings();
    recoder->startRecoderWithInfo();
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AVAudioSessionCategoryRecord);
    advance(0.2);
    ASSERT_FALSE(screen->pitches.empty());
    EXPECT_EQ(screen->pitches.front(), 0.0f);
    advance(0.3);
    EXPECT_NEAR(screen->pitches.back(), 0.7f, 0.01);
    EXPECT_NEAR(recoder->recodTime(), 0.5, 0.02);
    recoder->stopRecoder();
    EXPECT_EQ(recoder->pitch(), 0.0f);
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AVAudioSessionCategoryPlayback);
}

TEST_F(RecoderControllerTest, KeptAtOneSecondStoppedByItselfAtThirty) {
    recoder->startRecoderWithInfo();
    EXPECT_TRUE(recoder->isRecoding());
    EXPECT_EQ(screen->events, (std::vector<std::string>{"started YES"}));
    advance(0.95);
    EXPECT_EQ(screen->abstractsAsked, 0);
    advance(0.1);
    EXPECT_EQ(screen->abstractsAsked, 1);
    advance(28.9);
    EXPECT_TRUE(recoder->isRecoding());
    EXPECT_FALSE(rowSaved()) << "registered once the recording is complete";
    advance(0.1);
    EXPECT_FALSE(recoder->isRecoding());
    EXPECT_EQ(screen->events, (std::vector<std::string>{"started YES", "finished YES"}));
    EXPECT_TRUE(recoder->lastRecordingKept());
    EXPECT_TRUE(ns::testing::spinUntil([&] { return rowSaved(); }));
    EXPECT_TRUE(std::filesystem::exists(*screen->path));
    EXPECT_FALSE(recoder->deleteRecording()) << "no recorder after the stop";
    EXPECT_TRUE(std::filesystem::exists(*screen->path));
}

TEST_F(RecoderControllerTest, TooShortARecordingLeavesNeitherRowNorFile) {
    recoder->startRecoderWithInfo();
    advance(0.8);
    recoder->stopRecoder();
    advance(2);
    EXPECT_EQ(screen->abstractsAsked, 0);
    EXPECT_FALSE(rowSaved());
    EXPECT_FALSE(std::filesystem::exists(*screen->path));
    EXPECT_FALSE(std::filesystem::exists(RecoderController::pendingPathFor(*screen->path)));
}

TEST_F(RecoderControllerTest, EarlierRecordingStaysUntilANewOneIsKept) {
    // The earlier recording: 1.5 s, kept with its row.
    const std::string earlier = keepARecording();
    ASSERT_TRUE(rowSaved());
    ASSERT_FALSE(earlier.empty());

    // Stopped early, thrown away or cut by a new start before 1.0 s: the earlier file and row stay.
    recoder->startRecoderWithInfo();
    advance(0.5);
    recoder->stopRecoder();
    EXPECT_EQ(contents(*screen->path), earlier);
    recoder->startRecoderWithInfo();
    advance(0.5);
    recoder->deleteRecording();
    recoder->stopRecoder();
    EXPECT_EQ(contents(*screen->path), earlier);
    EXPECT_TRUE(rowSaved());

    // Kept at 1.0 s: it replaces the earlier one once it stops.
    recoder->startRecoderWithInfo();
    advance(2.5);
    recoder->stopRecoder();
    EXPECT_NE(contents(*screen->path), earlier);
    EXPECT_GT(contents(*screen->path).size(), earlier.size());
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(RecoderController::isPendingRecordingName(name) || media::isRecordingTemporaryName(name))
            << name;
    }
}

// The file takes its place first, then the row: the earlier row gives way to the new one in one transaction,
// so a row that cannot be written (a full disk) leaves the earlier one naming the file, never no row at all.
TEST_F(RecoderControllerTest, AKeptRecordingIsRegisteredByItsStopAndAFailedRowLeavesTheEarlierOne) {
    recoder->startRecoderWithInfo();
    advance(1.5);
    recoder->stopRecoder();
    EXPECT_TRUE(rowSaved()) << "a first recording has its row when the stop returns";
    const std::string earlier = contents(*screen->path);

    ASSERT_TRUE(testing_support::failInsertsInto(kRecordTableName));
    recoder->startRecoderWithInfo();
    advance(2.5);
    recoder->stopRecoder();
    EXPECT_TRUE(recoder->lastRecordingKept());
    EXPECT_NE(contents(*screen->path), earlier) << "the new recording is in place";
    news()->news_queue()->sync([] {});
    EXPECT_TRUE(rowSaved()) << "the earlier row still lists it";
}

// A first recording whose row cannot be written has no earlier row to name it: it is not kept, and the
// screen hears so, rather than a file that the own recordings list would never show.
TEST_F(RecoderControllerTest, AFirstRecordingWithoutRoomForItsRowIsNotKept) {
    ASSERT_TRUE(testing_support::failInsertsInto(kRecordTableName));
    recoder->startRecoderWithInfo();
    advance(1.5);
    recoder->stopRecoder();
    EXPECT_EQ(screen->events, (std::vector<std::string>{"started YES", "finished YES"}));
    EXPECT_FALSE(recoder->lastRecordingKept());
    EXPECT_FALSE(rowSaved());
    for (const auto& entry : std::filesystem::directory_iterator(home.path()))
        EXPECT_TRUE(entry.is_directory()) << "left behind: " << entry.path();
}

TEST_F(RecoderControllerTest, AnEncodingErrorAfterTheFirstSecondKeepsTheEarlierRecordingAndItsRow) {
    // The first recording fails after its first second: neither file nor row, nothing half-written.
    recoder->startRecoderWithInfo();
    advance(1.5);
    media::testing::failNextRecordingEncodes(1);
    advance(0.1);
    EXPECT_FALSE(recoder->isRecoding());
    EXPECT_FALSE(recoder->audioRecorder()) << "the recorder was reset";
    EXPECT_EQ(recoder->pitch(), 0.0f);
    EXPECT_EQ(screen->events, (std::vector<std::string>{"started YES", "encode error"}));
    EXPECT_FALSE(recoder->lastRecordingKept());
    EXPECT_FALSE(std::filesystem::exists(*screen->path));
    EXPECT_FALSE(rowSaved());
    advance(30);
    EXPECT_EQ(screen->events.size(), 2u) << "no finish call, and the self-stop went with the reset";

    // A recording that is kept and complete.
    const std::string earlier = keepARecording();
    ASSERT_TRUE(rowSaved());
    ASSERT_FALSE(earlier.empty());

    // The next one is kept at 1.0 s, yet the earlier file and row stay until it is complete: a process that
    // ends here leaves the earlier recording, and only temporary files the launch recognises.
    screen->events.clear();
    recoder->startRecoderWithInfo();
    advance(1.5);
    EXPECT_EQ(contents(*screen->path), earlier);
    EXPECT_TRUE(rowSaved());
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() || entry.path() == *screen->path) continue;
        EXPECT_TRUE(RecoderController::isPendingRecordingName(name) || media::isRecordingTemporaryName(name))
            << name;
    }
    // Then it fails: the earlier recording and its row are what is left.
    media::testing::failNextRecordingEncodes(1);
    advance(0.1);
    EXPECT_FALSE(recoder->isRecoding());
    EXPECT_EQ(screen->events, (std::vector<std::string>{"started YES", "encode error"}));
    EXPECT_FALSE(recoder->lastRecordingKept());
    EXPECT_EQ(contents(*screen->path), earlier);
    EXPECT_TRUE(rowSaved());
    EXPECT_EQ(news()->getRecordAbstractsWithTypeFromDB(1)->size(), 1u);
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
        if (entry.is_directory()) continue;
        EXPECT_EQ(entry.path(), *screen->path) << "nothing else left";
    }
}

TEST_F(RecoderControllerTest, ThePlatformEndingARecordingResetsTheRecorderQuietly) {
    struct Case {
        double seconds;
        bool kept;
    };
    for (const Case c : {Case{0.5, false}, Case{1.5, true}}) {
        SCOPED_TRACE(c.seconds);
        screen->events.clear();
        recoder->startRecoderWithInfo();
        advance(c.seconds);
        // The platform's recorder stops on its own and says so; the screen is not told.
        ASSERT_TRUE(recoder->audioRecorder());
        recoder->audioRecorder()->stop();
        ns::testing::runUntilIdle();
        EXPECT_FALSE(recoder->isRecoding());
        EXPECT_FALSE(recoder->audioRecorder());
        EXPECT_EQ(screen->events, (std::vector<std::string>{"started YES"}));
        EXPECT_EQ(recoder->lastRecordingKept(), c.kept);
        EXPECT_EQ(std::filesystem::exists(*screen->path), c.kept);
        // The save, when there is one, has run on its queue: a short recording's row would be in by now.
        ASSERT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
        EXPECT_EQ(rowSaved(), c.kept);
        advance(30);
        EXPECT_EQ(screen->events.size(), 1u) << "the save and self-stop went with the reset";
    }
}

TEST_F(RecoderControllerTest, StaleSaveAndSelfStopNeverReachALaterRecording) {
    recoder->startRecoderWithInfo();
    advance(0.5);
    // A new start without a stop: the first recording's save (due at 1.0 s) and self-stop (30.0 s) go.
    recoder->startRecoderWithInfo();
    advance(0.6);
    EXPECT_EQ(screen->abstractsAsked, 0) << "the first start's save was cancelled";
    advance(0.5);
    EXPECT_EQ(screen->abstractsAsked, 1) << "the second start's own save";
    recoder->stopRecoder();

    recoder->startRecoderWithInfo();
    advance(10);
    recoder->stopRecoder();
    advance(10);
    recoder->startRecoderWithInfo();  // 20 s after the earlier start
    advance(15);
    EXPECT_TRUE(recoder->isRecoding()) << "the earlier self-stop, due at 30 s, is gone";
    advance(15.1);
    EXPECT_FALSE(recoder->isRecoding());
}

TEST_F(RecoderControllerTest, WithoutAPathNothingIsRecordedButTheOwnPlaybackIsReset) {
    screen->path.reset();
    recoder->startPlayerWithFilePath(fixture("tone-3s.mp3"));
    EXPECT_TRUE(recoder->isPlaying());
    recoder->startRecoderWithInfo();
    EXPECT_FALSE(recoder->isRecoding());
    EXPECT_FALSE(recoder->isPlaying());
    EXPECT_EQ(screen->button->imageName(), "dialogue_play");
    EXPECT_TRUE(screen->events.empty());

    screen->path = home.path() + "/no-such-folder/voice";
    recoder->startRecoderWithInfo();
    EXPECT_FALSE(recoder->isRecoding());
    EXPECT_EQ(screen->events, (std::vector<std::string>{"started NO"}));
}

TEST_F(RecoderControllerTest, OwnPlaybackTogglesResumesAndDrivesTheRing) {
    const std::string file = fixture("tone-3s.mp3");
    recoder->startPlayerWithFilePath(file);
    EXPECT_EQ(screen->button->imageName(), "dialogue_pause");
    advance(1.05);
    EXPECT_NEAR(screen->button->progress(), 1.0 / recoder->audioPlayer()->duration(), 0.01);
    recoder->startPlayerWithFilePath(file);
    EXPECT_FALSE(recoder->isPlaying());
    EXPECT_EQ(screen->button->imageName(), "dialogue_play");
    recoder->startPlayerWithFilePath(file);
    EXPECT_NEAR(recoder->audioPlayer()->currentTime(), 1.05, 0.01);

    recoder->startPlayerWithFilePath(fixture("tone-1s.wav"));
    EXPECT_EQ(recoder->audioPlayer()->currentTime(), 0) << "another file from its beginning";
    advance(1.5);
    EXPECT_FALSE(recoder->audioPlayer()) << "reset at the end";
    EXPECT_EQ(screen->button->imageName(), "dialogue_play");

    // A recording starting while the own recording plays stops it first.
    recoder->startPlayerWithFilePath(file);
    recoder->startRecoderWithInfo();
    EXPECT_FALSE(recoder->isPlaying());
    EXPECT_EQ(screen->button->progress(), 0.0f);
    EXPECT_TRUE(recoder->isRecoding());

    // A file that cannot be opened: the button stays ready and the delegate hears it, on a later pass.
    recoder->stopRecoder();
    recoder->startPlayerWithFilePath(home.file("missing.caf"));
    EXPECT_EQ(screen->button->imageName(), "dialogue_play");
    EXPECT_NE(screen->events.back(), "decode error") << "never inside the screen's call";
    ns::testing::runUntilIdle();
    EXPECT_EQ(screen->events.back(), "decode error");
    EXPECT_EQ(RecoderController::recoderFilePath(std::string("7")),
              ns::documentsDirectory() + "/record_user_7.caf");
}

}  // namespace
