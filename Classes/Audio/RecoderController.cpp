#include "Audio/RecoderController.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Audio/AudioButton.h"
#include "Core/CoreDunMar.h"
#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Sandbox.h"
#include "Foundation/Thread.h"
#include "Foundation/Timer.h"
#include "Media/AudioSession.h"
#include "Model/NewsManager.h"
#include "Model/RecordAbstract.h"

namespace {

constexpr double kLevelInterval = 0.01;
constexpr double kSaveAfter = 1.0;
constexpr double kStopAfter = 30.0;
// Below this linear input level the voice counts as silence.
constexpr double kQuietLevel = 0.03;
constexpr double kLevelLift = 0.2;
constexpr long kAudioFormatiLBC = 0x696C6263;  // 'ilbc'
// A hidden name beside the recording's file: no listing shows a recording in progress.
constexpr std::string_view kPendingSuffix = ".take";

void removeFile(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
}

// Whether keeping a recording goes on past `step`: always in the app.
bool keepingGoesOnAfter(RecoderController::KeepStep step) {
    auto& reached = RecoderController::keepStepReached();
    return !reached.installed() || reached(step);
}

}  // namespace

std::shared_ptr<RecoderController> RecoderController::defaultRecoder() {
    // Kept to the end of the process: its players and timers are never torn down by exit.
    static ns::ProcessWide<std::shared_ptr<RecoderController>> recoder(
        "RecoderController::defaultRecoder", [] { return std::make_shared<RecoderController>(); });
    return recoder.get();
}

RecoderController::RecoderController() : playback_([this] { return button(); }) {}

std::shared_ptr<AudioButton> RecoderController::button() const {
    auto delegate = delegate_.lock();
    return delegate ? delegate->playButton() : nullptr;
}

ns::Dictionary RecoderController::recordSettings(int encoding) {
    long format = media::kAudioFormatAppleIMA4;
    switch (encoding) {
        case 1:
            format = media::kAudioFormatMPEG4AAC;
            break;
        case 2:
            format = media::kAudioFormatAppleLossless;
            break;
        case 3:
            format = media::kAudioFormatAppleIMA4;
            break;
        case 4:
            format = kAudioFormatiLBC;
            break;
        case 5:
            format = media::kAudioFormatULaw;
            break;
        case 6:
            format = media::kAudioFormatLinearPCM;
            break;
        default:
            break;
    }
    ns::Dictionary settings;
    settings.set(media::AVFormatIDKey, format);
    settings.set(media::AVSampleRateKey, 44100.0);
    settings.set(media::AVNumberOfChannelsKey, 2);
    if (encoding == 6) {
        settings.set(media::AVLinearPCMBitDepthKey, 16);
        settings.set(media::AVLinearPCMIsBigEndianKey, false);
        settings.set(media::AVLinearPCMIsFloatKey, false);
        return settings;
    }
    // 12800 bit/s, as the app has always asked.
    settings.set(media::AVEncoderBitRateKey, 12800);
    settings.set(media::AVLinearPCMBitDepthKey, 16);
    settings.set(media::AVEncoderAudioQualityKey, media::AVAudioQualityHigh);
    return settings;
}

float RecoderController::pitchForLinearLevel(double linearAverage) {
    return linearAverage > kQuietLevel ? static_cast<float>(linearAverage + kLevelLift) : 0.0f;
}

std::string RecoderController::pendingPathFor(const std::string& path) {
    const std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + std::string(kPendingSuffix))).string();
}

bool RecoderController::isPendingRecordingName(std::string_view name) {
    return name.size() > 1 + kPendingSuffix.size() && name.front() == '.' && name.ends_with(kPendingSuffix);
}

// --- Recording

void RecoderController::startRecoderWithInfo(const ns::Value& /*info*/) {
    NS_ASSERT_MAIN_THREAD();
    ns::log("startRecording");
    playback_.reset();
    resetRecorder();
    lastRecordingKept_ = false;
    recodTime_ = 0;
    media::AudioSession::sharedInstance().setCategory(media::AVAudioSessionCategoryRecord);
    const ns::Dictionary settings = recordSettings(recordEncoding_);

    auto delegate = delegate_.lock();
    const std::optional<std::string> path = delegate ? delegate->recordPath() : std::nullopt;
    if (!path || path->empty()) return;

    // The earlier recording stays until this one is kept and complete; only a leftover of an interrupted
    // one goes.
    recordingPath_ = *path;
    kept_ = false;
    keptItem_.reset();
    const std::string pending = pendingPathFor(*path);
    removeFile(pending);

    ns::Error error;
    audioRecorder_ = media::Recorder::initWithURL(ns::URL::fileURLWithPath(pending), settings, &error);
    bool prepared = false;
    if (audioRecorder_) {
        audioRecorder_->setDelegate(weak_from_this());
        audioRecorder_->setMeteringEnabled(true);
        prepared = audioRecorder_->prepareToRecord();
        if (!prepared)
            error = ns::Error::withDescription(media::NSOSStatusErrorDomain, -1,
                                               "the recorder cannot be prepared");
    }
    if (!prepared) {
        ns::log("Error: " + error.localizedDescription() + " " + std::to_string(error.code()) + ")");
        isRecoding_ = false;
        if (delegate) delegate->recoderSuccessfullyStarted(false);
        return;
    }

    audioRecorder_->setMeteringEnabled(true);
    audioRecorder_->record();
    std::weak_ptr<RecoderController> weak = weak_from_this();
    timerForPitch_ = ns::ScheduledWork(
        ns::Timer::scheduledTimer(kLevelInterval, true, ns::bindWeak(weak, &RecoderController::levelTick)));
    auto self = shared_from_this();
    ns::performAfter(self, "saveRecordAbstract", ns::Value(), kSaveAfter,
                     ns::bindWeak(weak, &RecoderController::saveRecordAbstract));
    isRecoding_ = true;
    if (delegate) delegate->recoderSuccessfullyStarted(true);
    ns::performAfter(self, "stopRecoder", ns::Value(), kStopAfter,
                     ns::bindWeak(weak, &RecoderController::stopRecoder));
}

void RecoderController::levelTick() {
    if (!audioRecorder_) return;
    audioRecorder_->updateMeters();
    const double average = audioRecorder_->averagePowerForChannel(0);
    const double linearAverage = std::pow(10.0, average / 20.0);
    pitch_ = pitchForLinearLevel(linearAverage);
    recodTime_ = static_cast<float>(audioRecorder_->currentTime());
    if (auto delegate = delegate_.lock()) delegate->recorderTime(recodTime_, pitch_);
}

void RecoderController::saveRecordAbstract() {
    NS_ASSERT_MAIN_THREAD();
    if (!isRecoding_ || !audioRecorder_) return;
    // From here the recording is the one kept, for the item named now. The earlier file and row give way to
    // it only once it is complete: until then an encoding error or the end of the process would leave
    // neither recording.
    kept_ = true;
    auto delegate = delegate_.lock();
    keptItem_ = delegate ? delegate->recordAbstract() : nullptr;
}

ns::Hook<bool(RecoderController::KeepStep)>& RecoderController::keepStepReached() {
    static ns::Hook<bool(KeepStep)> hook("RecoderController::keepStepReached");
    return hook;
}

bool RecoderController::registerRecording(const std::shared_ptr<RecordAbstract>& item) {
    auto news = sharedNewsManager();
    if (!item || !news) return false;
    // One task, waited for, one transaction: the earlier row stays until the new one is committed, and the
    // new one is there before the file takes its name.
    if (news->replaceRecordAbstract(item, kRecordTypeMine)) return true;
    ns::log("the recording's row could not be written: " + item->abstractId().value_or(""));
    // A re-take still has the earlier row, which names the same file.
    return news->isRecordAbstractSaved(item, kRecordTypeMine);
}

void RecoderController::stopRecoder() {
    NS_ASSERT_MAIN_THREAD();
    ns::log("stopRecording");
    ns::cancelPreviousPerformRequests(static_cast<const void*>(this));
    media::AudioSession::sharedInstance().setCategory(media::AVAudioSessionCategoryPlayback);
    isRecoding_ = false;
    resetRecorder();
    if (auto delegate = delegate_.lock()) delegate->recoderSuccessfullyFinished(true);
}

void RecoderController::resetRecorder() {
    // Whatever reset the recorder, a save or self-stop scheduled for the recording it ends must not reach
    // the next one.
    ns::cancelPreviousPerformRequests(static_cast<const void*>(this));
    pitch_ = 0;
    timerForPitch_.reset();
    if (audioRecorder_) {
        // Detached first: a stop made here is no end the platform reports back. Stopping completes the
        // recording's file, unless encoding failed or it was thrown away.
        audioRecorder_->setDelegate({});
        audioRecorder_->stop();
        audioRecorder_.reset();
    }
    if (recordingPath_.empty()) return;
    const std::string pending = pendingPathFor(recordingPath_);
    std::error_code error;
    if (kept_ && std::filesystem::is_regular_file(pending, error)) {
        // The row first, then the file: a file no row named would play on the dialogue screen while the own
        // recordings list did not know it. A process that ends between the two leaves the new row naming
        // the earlier recording, or, for a first one, a row without file, which the next launch drops.
        if (!keepingGoesOnAfter(KeepStep::Stopped)) return;
        const bool hadEarlier = std::filesystem::exists(recordingPath_, error);
        lastRecordingKept_ = registerRecording(keptItem_);
        if (lastRecordingKept_) {
            if (!keepingGoesOnAfter(KeepStep::RowCommitted)) return;
            // One rename: the file holds the earlier recording or the new one, whole, at every moment.
            std::filesystem::rename(pending, recordingPath_, error);
            lastRecordingKept_ = !error;
            if (lastRecordingKept_) {
                ns::syncFolder(std::filesystem::path(recordingPath_).parent_path().string());
                if (!keepingGoesOnAfter(KeepStep::FileRenamed)) return;
            } else if (!hadEarlier) {
                // The row just written names a file that never came.
                if (auto news = sharedNewsManager(); news && keptItem_)
                    news->deleteRecordAbstract(keptItem_, kRecordTypeMine);
            }
        }
    }
    removeFile(pending);
    recordingPath_.clear();
    kept_ = false;
    keptItem_.reset();
}

bool RecoderController::deleteRecording() {
    NS_ASSERT_MAIN_THREAD();
    if (!audioRecorder_) return false;
    return audioRecorder_->deleteRecording();
}

void RecoderController::audioRecorderDidFinishRecording(media::Recorder& /*recorder*/, bool successfully) {
    NS_ASSERT_MAIN_THREAD();
    isRecoding_ = false;
    // A file the platform could not complete is no recording to keep.
    if (!successfully) kept_ = false;
    resetRecorder();
}

void RecoderController::audioRecorderEncodeErrorDidOccur(media::Recorder& /*recorder*/,
                                                         const ns::Error& error) {
    NS_ASSERT_MAIN_THREAD();
    isRecoding_ = false;
    // A broken recording is never kept.
    kept_ = false;
    resetRecorder();
    if (auto delegate = delegate_.lock()) delegate->audioRecorderEncodeErrorDidOccur(*this, error);
}

void RecoderController::audioRecorderEndInterruption(media::Recorder& /*recorder*/) {
    NS_ASSERT_MAIN_THREAD();
    if (!audioRecorder_) return;
    isRecoding_ = true;
    audioRecorder_->record();
}

// --- Own playback

void RecoderController::startPlayerWithFilePath(const std::string& path) {
    NS_ASSERT_MAIN_THREAD();
    ns::Error error;
    const auto answer = playback_.toggle(path, weak_from_this(), &error);
    if (answer == ProgressFilePlayer::Toggle::Unopened) {
        // Told on a later pass, as the player's own reports are, never inside the screen's call.
        dispatch::Queue::main()->async([weak = weak_from_this(), error] {
            auto self = weak.lock();
            if (!self) return;
            if (auto delegate = self->delegate_.lock())
                delegate->audioPlayerDecodeErrorDidOccur(*self, error);
        });
        return;
    }
    if (auto playButton = button()) {
        answer == ProgressFilePlayer::Toggle::Playing ? playButton->imageStop() : playButton->imageReady();
        playButton->setNeedsLayout();
        playButton->setNeedsDisplay();
    }
}

void RecoderController::stopPlayer() {
    NS_ASSERT_MAIN_THREAD();
    playback_.reset();
}

bool RecoderController::isPlaying() const {
    return playback_.isPlaying();
}

void RecoderController::startPlayerWithInfo(const std::optional<std::string>& info) {
    NS_ASSERT_MAIN_THREAD();
    startPlayerWithFilePath(recoderFilePath(info));
}

std::string RecoderController::recoderFilePath(const std::optional<std::string>& info) {
    return ns::documentsDirectory() + "/record_user_" + info.value_or("") + ".caf";
}

void RecoderController::audioPlayerDidFinishPlaying(media::FilePlayer& /*player*/, bool /*successfully*/) {
    NS_ASSERT_MAIN_THREAD();
    playback_.reset();
}

void RecoderController::audioPlayerDecodeErrorDidOccur(media::FilePlayer& /*player*/,
                                                       const ns::Error& error) {
    NS_ASSERT_MAIN_THREAD();
    playback_.reset();
    if (auto delegate = delegate_.lock()) delegate->audioPlayerDecodeErrorDidOccur(*this, error);
}

void RecoderController::audioPlayerEndInterruption(media::FilePlayer& /*player*/) {
    NS_ASSERT_MAIN_THREAD();
    if (playback_.player()) playback_.player()->play();
}
