/*
 * Tests the recorder from the outside: the program supplies its own fsync, which notes each
 * flushed path in a shared, mutex-guarded list before passing the call on, and the tests read that
 * list to check the order in which a finished recording reaches the disk. The other tests record
 * on the simulated clock with the app's settings, then judge the result by playing it back, by
 * asking ffprobe, by the file's header or by the delegate's calls. A test takes the list's length
 * before `stop` and looks only at the entries added after it, so flushes noted earlier in the run
 * don't count.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Media/FilePlayer.h"
#include "Media/Recorder.h"
#include "MediaTestSupport.h"

namespace {

// The paths of the files and folders flushed to the disk so far, in order, as the descriptor named them at
// the flush (a file flushed after its rename shows its new name).
struct Flushes {
    // The list is filled by whichever thread calls fsync and read by the test, so each access
    // holds this lock.
    std::mutex mutex;
    std::vector<std::string> paths;
};

Flushes& flushes() {
    // Made once and never freed, so an fsync made while static objects are being destroyed still
    // finds the list.
    static Flushes* recorded = new Flushes;
    return *recorded;
}

std::vector<std::string> flushedPaths() {
    // Returns a copy taken under the lock, so the caller can look through it while other flushes
    // go on.
    std::lock_guard lock(flushes().mutex);
    return flushes().paths;
}

}  // namespace

// The test program's own fsync: it notes the path, then flushes as the system's does.
extern "C" int fsync(int fd) {
    // readlink writes no terminator; the string is built from the length it returns, one byte
    // short of the buffer at most.
    char path[4096] = {};
    // The descriptor's link under /proc names the file as it is now, so a file renamed after it
    // was opened shows its new name. A failed readlink returns -1 and notes nothing.
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    if (length > 0) {
        std::lock_guard lock(flushes().mutex);
        flushes().paths.emplace_back(path, static_cast<std::size_t>(length));
    }
    using Fsync = int (*)(int);
    // RTLD_NEXT finds the next fsync in lookup order, the C library's, and only once; if none is
    // found the call reports success without flushing.
    static const auto system = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return system ? system(fd) : 0;
}

namespace {

// What the app asks for: AAC in MPEG-4, 44.1 kHz, two channels, 12800 b/s, high quality.
ns::Dictionary appSettings() {
    // Also the value `settings()` is compared with, so the recorder must hand back exactly these
    // keys and values.
    return ns::Dictionary{{media::AVFormatIDKey, media::kAudioFormatMPEG4AAC},
                          {media::AVSampleRateKey, 44100.0},
                          {media::AVNumberOfChannelsKey, 2},
                          {media::AVEncoderBitRateKey, 12800},
                          {media::AVLinearPCMBitDepthKey, 16},
                          {media::AVEncoderAudioQualityKey, media::AVAudioQualityHigh}};
}

// Collects the command's standard output in 255-byte pieces until it ends; if the pipe can't be
// opened the result is empty.
std::string run(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) {
            output += buffer;
        }
        pclose(pipe);
    }
    return output;
}

// Notes each delegate call as a string, in order, so a test can compare the whole sequence at
// once.
struct RecorderHeard : media::RecorderDelegate {
    std::vector<std::string> events;
    void audioRecorderDidFinishRecording(media::Recorder&, bool successfully) override {
        events.push_back(std::string("finished ") + (successfully ? "YES" : "NO"));
    }
    void audioRecorderEncodeErrorDidOccur(media::Recorder&, const ns::Error&) override {
        events.push_back("encode error");
    }
    void audioRecorderEndInterruption(media::Recorder&) override { events.push_back("end interruption"); }
};

// Gives -1 when no player can be made or its duration never becomes positive, and neither is near
// a real length.
double playedDuration(const std::string& path) {
    auto player = media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(path));
    // Known once the player's thread opened the file.
    return player && ns::testing::spinUntil([&] { return player->duration() > 0; }) ? player->duration() : -1;
}

class RecorderTest : public mediatest::MediaTest {};

TEST_F(RecorderTest, RecordsAACInMPEG4ThatPlaysBackForTheTimeRecorded) {
    const std::string path = home.file("voice");  // no extension, as the app names it
    ns::Error error;
    auto recorder = media::Recorder::initWithURL(ns::URL::fileURLWithPath(path), appSettings(), &error);
    ASSERT_TRUE(recorder);
    auto heard = std::make_shared<RecorderHeard>();
    recorder->setDelegate(heard);
    EXPECT_EQ(recorder->settings(), appSettings());
    ASSERT_TRUE(recorder->prepareToRecord());
    EXPECT_EQ(recorder->encoderBitRate(), 12800);
    ASSERT_TRUE(recorder->record());
    EXPECT_TRUE(recorder->isRecording());
    // The clock is simulated, so 2.5 s pass at once and `currentTime` can be held to a
    // millisecond.
    ns::testing::advance(2.5);
    EXPECT_NEAR(recorder->currentTime(), 2.5, 0.001);
    EXPECT_FALSE(std::filesystem::exists(path));  // written under another name until stop
    recorder->stop();
    EXPECT_FALSE(recorder->isRecording());
    // After a stop the time goes back to 0 and no longer shows the length recorded.
    EXPECT_EQ(recorder->currentTime(), 0);
    EXPECT_TRUE(heard->events.empty());  // on a later pass
    ns::testing::runUntilIdle();
    EXPECT_EQ(heard->events, (std::vector<std::string>{"finished YES"}));
    ASSERT_TRUE(std::filesystem::exists(path));
    // No entry may keep the temporary ".recording" name once the stop has been reported.
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".recording"), std::string::npos);
    }
    EXPECT_NEAR(playedDuration(path), 2.5, 0.05);
    // The default writer without wrappers prints one "key=value" per line, which the searches
    // below match.
    const std::string probe =
        run("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -show_entries "
            "format=format_name "
            "-of default=noprint_wrappers=1 '" +
            path + "'");
    EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
    EXPECT_NE(probe.find("sample_rate=44100"), std::string::npos) << probe;
    EXPECT_NE(probe.find("channels=2"), std::string::npos) << probe;
    EXPECT_NE(probe.find("format_name=mov,mp4"), std::string::npos) << probe;
}

// A finished recording reaches the disk under its temporary name before it takes its own, and the folder's
// entry after: a crash at any moment leaves the whole recording or none, never a named file with nothing in
// it.
TEST_F(RecorderTest, AFinishedRecordingIsOnTheDiskBeforeItTakesItsName) {
    const std::string path = home.file("voice");
    auto recorder = media::Recorder::initWithURL(ns::URL::fileURLWithPath(path), appSettings());
    ASSERT_TRUE(recorder->record());
    ns::testing::advance(0.5);
    // Flushes from before the stop, this test's or others', are left out.
    const std::size_t before = flushedPaths().size();
    recorder->stop();
    // readlink gives the path with symlinks resolved, so the folder is compared in the same form.
    const std::string folder = std::filesystem::canonical(home.path()).string();
    const std::vector<std::string> paths = flushedPaths();
    std::vector<std::string> flushed;  // this test's: other work may flush files of its own meanwhile
    std::copy_if(paths.begin() + static_cast<std::ptrdiff_t>(before), paths.end(),
                 std::back_inserter(flushed),
                 [&](const std::string& flushedPath) { return flushedPath.starts_with(folder); });
    // The temporary file first, then the folder, whose flush makes the rename that gives the file
    // its name last.
    EXPECT_EQ(flushed, (std::vector<std::string>{folder + "/.voice.recording", folder}));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

TEST_F(RecorderTest, PauseAndInterruptionKeepAppendingToTheSameFile) {
    const std::string path = home.file("voice");
    auto recorder = media::Recorder::initWithURL(ns::URL::fileURLWithPath(path), appSettings());
    auto heard = std::make_shared<RecorderHeard>();
    recorder->setDelegate(heard);
    ASSERT_TRUE(recorder->record());
    ns::testing::advance(1.0);
    recorder->pause();
    EXPECT_FALSE(recorder->isRecording());
    // Five paused seconds don't count: the time stays at the 1.0 s recorded before the pause.
    ns::testing::advance(5.0);
    EXPECT_NEAR(recorder->currentTime(), 1.0, 0.001);
    recorder->record();
    ns::testing::advance(0.5);
    media::testing::beginInterruption();
    EXPECT_FALSE(recorder->isRecording());
    ns::testing::advance(3.0);
    media::testing::endInterruption();
    ns::testing::runUntilIdle();
    // The interruption stops recording without ending the recording, so the delegate hears of its
    // end but not of a finish.
    EXPECT_EQ(heard->events, (std::vector<std::string>{"end interruption"}));  // no finish call
    EXPECT_TRUE(recorder->record());
    ns::testing::advance(0.5);
    recorder->stop();
    ns::testing::runUntilIdle();
    EXPECT_EQ(heard->events.back(), "finished YES");
    // 1.0 s before the pause, 0.5 s before the interruption and 0.5 s after it make 2.0 s; the
    // paused and interrupted time adds nothing.
    EXPECT_NEAR(playedDuration(path), 2.0, 0.05);
}

TEST_F(RecorderTest, LinearPCMGoesToWAV) {
    const std::string path = home.file("plain");
    auto recorder = media::Recorder::initWithURL(
        ns::URL::fileURLWithPath(path), ns::Dictionary{{media::AVFormatIDKey, media::kAudioFormatLinearPCM},
                                                       {media::AVSampleRateKey, 22050.0},
                                                       {media::AVNumberOfChannelsKey, 1},
                                                       {media::AVLinearPCMBitDepthKey, 16}});
    ASSERT_TRUE(recorder->record());
    ns::testing::advance(1.0);
    recorder->stop();
    // In a RIFF header, bytes 8 to 11 hold the form type.
    EXPECT_EQ(mediatest::readFile(path).substr(8, 4), "WAVE");
    EXPECT_NEAR(playedDuration(path), 1.0, 0.01);
}

TEST_F(RecorderTest, RefusesWhatItCannotWrite) {
    ns::Error error;
    // A folder that doesn't exist fails at init, with an error, and isn't created.
    EXPECT_FALSE(media::Recorder::initWithURL(ns::URL::fileURLWithPath(home.file("no/such/folder/voice")),
                                              appSettings(), &error));
    EXPECT_FALSE(error.domain().empty());
    EXPECT_FALSE(std::filesystem::exists(home.file("no")));

    auto unknown = media::Recorder::initWithURL(ns::URL::fileURLWithPath(home.file("voice")),
                                                ns::Dictionary{{media::AVFormatIDKey, 0x3f3f3f3f}});
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->prepareToRecord());
    EXPECT_FALSE(unknown->record());
    EXPECT_FALSE(std::filesystem::exists(home.file("voice")));
    EXPECT_FALSE(std::filesystem::exists(home.file(".voice.recording")));
}

TEST_F(RecorderTest, DeleteRecordingRemovesTheFile) {
    const std::string path = home.file("voice");
    auto recorder = media::Recorder::initWithURL(ns::URL::fileURLWithPath(path), appSettings());
    recorder->record();
    ns::testing::advance(0.5);
    recorder->stop();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(recorder->deleteRecording());
    EXPECT_FALSE(std::filesystem::exists(path));
    // With the file gone there is nothing to remove, so a second delete fails.
    EXPECT_FALSE(recorder->deleteRecording());
}

TEST_F(RecorderTest, MetersTheInputSinceTheLastUpdate) {
    settings.input = "script";
    // 0.2 s quiet, then 0.2 s loud, then silence.
    settings.inputScript.assign(20, {-40, -30});
    settings.inputScript.insert(settings.inputScript.end(), 20, {-12, -3});
    settings.inputScript.push_back({-160, -160});
    applySettings();
    auto recorder = media::Recorder::initWithURL(ns::URL::fileURLWithPath(home.file("voice")), appSettings());
    recorder->setMeteringEnabled(true);
    ASSERT_TRUE(recorder->record());
    struct Expect {
        double seconds, average, peak;
    };
    // An update at the same moment as the one before (no input since) keeps the reading: no time heard is
    // not silence heard.
    for (const Expect& step :
         {Expect{0.2, -40, -30}, Expect{0.2, -12, -3}, Expect{0, -12, -3}, Expect{0.3, -160, -160}}) {
        // Steps of 0.2, 0.2, 0 and 0.3 s; the last reaches the entry at -160, which the script
        // holds once it runs out.
        ns::testing::advance(step.seconds);
        recorder->updateMeters();
        EXPECT_NEAR(recorder->averagePowerForChannel(0), step.average, 0.5) << step.seconds;
        EXPECT_NEAR(recorder->peakPowerForChannel(0), step.peak, 0.5) << step.seconds;
    }
    recorder->stop();
}

TEST_F(RecorderTest, MetersHoldOnlyWhileRecording) {
    settings.input = "script";
    settings.inputScript.assign(100, {-12, -3});
    applySettings();
    auto recorder = media::Recorder::initWithURL(ns::URL::fileURLWithPath(home.file("voice")), appSettings());
    recorder->setMeteringEnabled(true);
    auto heardLoud = [&] {
        ASSERT_TRUE(recorder->record());
        ns::testing::advance(0.1);
        recorder->updateMeters();
        ASSERT_NEAR(recorder->averagePowerForChannel(0), -12, 0.5);
    };
    heardLoud();
    recorder->pause();
    ns::testing::advance(0.1);
    recorder->updateMeters();
    // While paused no input is metered, so the average falls to the floor of -160 rather than
    // keeping the loud reading.
    EXPECT_EQ(recorder->averagePowerForChannel(0), -160) << "paused, nothing is heard";
    recorder->stop();

    // A second recording on the same recorder, after the first one was stopped.
    heardLoud();
    recorder->stop();
    ASSERT_TRUE(recorder->record());
    // Updated with no time passed since `record`, so nothing has been heard yet and the peak must
    // read -160, not the loud level the first recording ended on.
    recorder->updateMeters();
    EXPECT_EQ(recorder->peakPowerForChannel(0), -160) << "a new recording starts from silence";
    recorder->stop();
}

TEST_F(RecorderTest, RecordsTheSoundFileTheSettingsName) {
    settings.input = "file";
    settings.inputFile = mediatest::fixture("tone-1s.wav");
    applySettings();
    auto recorder = media::Recorder::initWithURL(ns::URL::fileURLWithPath(home.file("voice")), appSettings());
    recorder->setMeteringEnabled(true);
    recorder->record();
    ns::testing::advance(1.5);  // past the end of the file: it starts again
    recorder->updateMeters();
    // ffmpeg's sine source has amplitude 1/8 (−18 dBFS), spread over two channels at −3 dB each: −21 dBFS at
    // the peak, −24 on average.
    EXPECT_NEAR(recorder->peakPowerForChannel(0), -21.1, 0.5);
    EXPECT_NEAR(recorder->averagePowerForChannel(0), -24.1, 0.5);
    recorder->stop();
}

}  // namespace
