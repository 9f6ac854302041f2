/*
 * Records what the input hears into a file by polling rather than by callbacks. record() starts a
 * main run-loop tick. Each tick calls capture(), which works out from the clock how many frames
 * have passed, reads that many from the input, meters the first channel and hands them to the
 * encoder. The encoder writes under a hidden temporary name beside the target: stop() finishes it
 * into the real path, while deleteRecording() and an encode failure abandon it. Each public call
 * checks state_ first. pause(), stop() and updateMeters() capture before acting, so input up to
 * the call counts.
 */
#include "Media/Recorder.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Clock.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "Media/AudioDecoder.h"
#include "Media/AudioEncoder.h"
#include "Media/AudioInput.h"
#include "Media/MediaSettings.h"

namespace media {

namespace {

// How often a tick captures; the number of frames read comes from the clock, not from this
// interval.
constexpr double kTickSeconds = 0.05;
constexpr long kEncodeFailure = 1718449215;  // the phone's 'fmt?'
constexpr std::string_view kTemporarySuffix = ".recording";

// Shared by every recorder; set by the test hook and read on main.
std::atomic<int> failingEncodes{0};

bool injectedEncodeFailure() {
    // The load keeps a zero count from being decremented. fetch_sub returns the value before it,
    // so with a count of 2 the next two calls fail and the third does not.
    return failingEncodes.load() > 0 && failingEncodes.fetch_sub(1) > 0;
}

double now() {
    return ns::currentClock().now();
}

// For example, "/a/take.m4a" gives "/a/.take.m4a.recording", a hidden name in the same folder.
std::string temporaryPathFor(const std::string& path) {
    const std::filesystem::path file(path);
    return (file.parent_path() / ("." + file.filename().string() + std::string(kTemporarySuffix))).string();
}

// 20·log10 of the level. A level of 0.5 gives about −6.02, zero or less gives the −160 floor, and
// anything above 1 is held at 0.
float decibels(double linear) {
    if (linear <= 0) {
        return -160;
    }
    return static_cast<float>(std::clamp(20.0 * std::log10(linear), -160.0, 0.0));
}

}  // namespace

void detail::failNextRecordingEncodes(int count) {
    failingEncodes = count;
}

// Matches what temporaryPathFor makes: a leading dot, then at least one character, then the
// suffix. A bare ".recording" or "..recording" is too short to match.
bool isRecordingTemporaryName(std::string_view name) {
    return name.size() > 1 + kTemporarySuffix.size() && name.front() == '.' &&
           name.ends_with(kTemporarySuffix);
}

std::shared_ptr<Recorder> Recorder::initWithURL(const ns::URL& url, const ns::Dictionary& settings,
                                                ns::Error* error) {
    NS_ASSERT_MAIN_THREAD();
    const std::string folder = std::filesystem::path(url.path()).parent_path().string();
    // The folder is checked for writing only here; later failures surface through prepareToRecord
    // or the encoder.
    if (!url.isFileURL() || folder.empty() || ::access(folder.c_str(), W_OK) != 0) {
        if (error) {
            *error = ns::Error::withDescription(ns::NSCocoaErrorDomain, 513,
                                                "The recording cannot be written at " + url.path());
        }
        return nullptr;
    }
    // The Token constructor is reachable only from here, so every recorder is registered as a
    // session client and hears interruptions.
    auto recorder = std::make_shared<Recorder>(Token{}, url, settings);
    detail::addSessionClient(recorder);
    return recorder;
}

Recorder::Recorder(Token, ns::URL url, ns::Dictionary settings)
    : url_(std::move(url)), settings_(std::move(settings)) {}

Recorder::~Recorder() {
    NS_ASSERT_MAIN_THREAD();
    // A recorder let go while recording leaves what it recorded, complete.
    if (encoder_ && (state_ == State::Recording || state_ == State::Paused)) {
        encoder_->finish(url_.path());
    }
}

bool Recorder::prepareToRecord() {
    NS_ASSERT_MAIN_THREAD();
    // Already set up: returning early keeps the open encoder, so a paused recording is not
    // restarted.
    if (state_ == State::Recording || state_ == State::Paused || state_ == State::Prepared) {
        return true;
    }
    // From Made, Stopped or Failed a new encoder is opened, replacing any earlier one. A recording
    // after stop() therefore starts a fresh temporary file. Bit depth falls back to 16 only when
    // the key is absent.
    detail::EncoderSettings settings;
    settings.formatID = static_cast<std::uint32_t>(settings_[AVFormatIDKey].integerValue());
    settings.sampleRate = static_cast<int>(settings_[AVSampleRateKey].doubleValue());
    settings.channels = settings_[AVNumberOfChannelsKey].intValue();
    settings.bitRate = settings_[AVEncoderBitRateKey].integerValue();
    settings.bitDepth =
        settings_.contains(AVLinearPCMBitDepthKey) ? settings_[AVLinearPCMBitDepthKey].intValue() : 16;
    settings.isFloat = settings_[AVLinearPCMIsFloatKey].boolValue();
    settings.isBigEndian = settings_[AVLinearPCMIsBigEndianKey].boolValue();
    std::string why;
    encoder_ = detail::AudioEncoder::open(settings, temporaryPathFor(url_.path()), &why);
    if (!encoder_) {
        state_ = State::Failed;
        return false;
    }
    // Starts the frame count and the meters from zero for the new file.
    recordedFrames_ = 0;
    sumOfSquares_ = 0;
    meteredSamples_ = 0;
    peak_ = 0;
    averagePower_ = -160;
    peakPower_ = -160;
    state_ = State::Prepared;
    return true;
}

bool Recorder::record() {
    NS_ASSERT_MAIN_THREAD();
    if (state_ == State::Recording) {
        return true;
    }
    // Paused resumes on the same encoder. Prepared passes straight through prepareToRecord; other
    // states reopen the encoder there.
    if (state_ != State::Paused && !prepareToRecord()) {
        return false;
    }
    // The input is made once and kept across pauses and later recordings.
    if (!input_) {
        input_ = detail::makeInput(detail::mediaSettings());
    }
    pausedByInterruption_ = false;
    state_ = State::Recording;
    // Restarting from now means time spent paused or prepared is never captured.
    lastCapture_ = now();
    carry_ = 0;
    scheduleTick();
    return true;
}

void Recorder::scheduleTick() {
    // At most one tick is pending; a set tickItem_ means one is scheduled.
    if (tickItem_) {
        return;
    }
    tickItem_ = ns::ScheduledWork(
        ns::RunLoop::main().schedule(now() + kTickSeconds, ns::bindWeak(weak_from_this(), &Recorder::tick),
                                     ns::RunLoop::CommonModes, "audio recording"));
}

void Recorder::tick() {
    // Cleared first so scheduleTick's guard allows the next one. Ticking continues only if capture
    // left the recorder recording.
    tickItem_.reset();
    capture();
    if (state_ == State::Recording) {
        scheduleTick();
    }
}

// Takes in the input heard since the last capture: metered, then encoded.
void Recorder::capture() {
    if (state_ != State::Recording) {
        return;
    }
    const double current = now();
    // Elapsed time times the rate, plus the fraction left over last time. At a rate of, say,
    // 44100, 0.0501 s gives 2209.41: 2209 frames are read and 0.41 carries over. The max guards
    // against a clock that steps back.
    const double wanted = std::max(0.0, current - lastCapture_) * detail::kSampleRate + carry_;
    const auto frames = static_cast<std::size_t>(wanted);
    carry_ = wanted - static_cast<double>(frames);
    lastCapture_ = current;
    if (frames == 0) {
        return;
    }
    std::vector<std::int16_t> samples;
    samples.reserve(frames * detail::kChannels);
    input_->read(samples, frames);
    // Samples are taken as interleaved frames, so stepping by kChannels visits the first channel
    // of each frame.
    for (std::size_t i = 0; i < samples.size(); i += detail::kChannels) {
        // Channel 0 is what the meters read.
        const double value = samples[i] / 32768.0;
        sumOfSquares_ += value * value;
        peak_ = std::max(peak_, std::fabs(value));
        ++meteredSamples_;
    }
    // The test hook is consulted only after a real write succeeds, so injected failures are not
    // used up by real ones. A failed capture does not count its frames.
    if (!encoder_->write(samples.data(), frames) || injectedEncodeFailure()) {
        encodeFailed("the recording could not be encoded");
        return;
    }
    recordedFrames_ += static_cast<std::int64_t>(frames);
}

void Recorder::encodeFailed(const std::string& why) {
    // Stops ticking and drops the partial file. The delegate hears the error on a later pass.
    state_ = State::Failed;
    tickItem_.reset();
    encoder_->abandon();
    tellDelegateLater([error = ns::Error::withDescription(NSOSStatusErrorDomain, kEncodeFailure, why)](
                          RecorderDelegate& delegate, Recorder& self) {
        delegate.audioRecorderEncodeErrorDidOccur(self, error);
    });
}

void Recorder::tellDelegateLater(std::function<void(RecorderDelegate&, Recorder&)> call) {
    std::weak_ptr<Recorder> weak = weak_from_this();
    // Posting to main means the delegate never hears during the call that caused the event. If the
    // recorder or delegate is gone by then, nothing runs.
    dispatch::Queue::main()->async([weak, call = std::move(call)] {
        auto self = weak.lock();
        auto delegate = self ? self->delegate_.lock() : nullptr;
        if (delegate) {
            call(*delegate, *self);
        }
    });
}

void Recorder::pause() {
    NS_ASSERT_MAIN_THREAD();
    if (state_ != State::Recording) {
        return;
    }
    // Captures first so input up to the pause is kept. If that capture failed, the recorder stays
    // Failed.
    capture();
    if (state_ != State::Recording) {
        return;
    }
    state_ = State::Paused;
    tickItem_.reset();
}

void Recorder::stop() {
    NS_ASSERT_MAIN_THREAD();
    if (state_ != State::Recording && state_ != State::Paused && state_ != State::Prepared) {
        return;
    }
    // A Prepared recorder captures nothing here and is finished with no frames.
    capture();
    // A failure in the final capture has already been reported as an encode error, so no finish
    // report follows.
    if (state_ == State::Failed) {
        return;
    }
    tickItem_.reset();
    // Its result is what the delegate receives as `successfully`.
    const bool written = encoder_->finish(url_.path());
    state_ = State::Stopped;
    recordedFrames_ = 0;
    tellDelegateLater([written](RecorderDelegate& delegate, Recorder& self) {
        delegate.audioRecorderDidFinishRecording(self, written);
    });
}

bool Recorder::deleteRecording() {
    NS_ASSERT_MAIN_THREAD();
    // Works from any state: an open encoder is abandoned, then the finished file at url_ is
    // removed. The error_code keeps a failed removal from throwing; it just returns false.
    tickItem_.reset();
    if (encoder_ && (state_ == State::Recording || state_ == State::Paused || state_ == State::Prepared)) {
        encoder_->abandon();
    }
    state_ = State::Stopped;
    recordedFrames_ = 0;
    std::error_code error;
    return std::filesystem::remove(url_.path(), error);
}

double Recorder::currentTime() const {
    if (state_ != State::Recording && state_ != State::Paused) {
        return 0;
    }
    // Between ticks, the clock time since the last capture is added so the value moves smoothly.
    // For example, 88200 frames at a rate of 44100 plus 0.03 s gives 2.03.
    double seconds = static_cast<double>(recordedFrames_) / detail::kSampleRate;
    if (state_ == State::Recording) {
        seconds += std::max(0.0, now() - lastCapture_);
    }
    return seconds;
}

void Recorder::updateMeters() {
    NS_ASSERT_MAIN_THREAD();
    // Captures even with metering off, so the accumulators below are still emptied each update.
    capture();
    if (!meteringEnabled_) {
        return;
    }
    if (meteredSamples_ > 0) {
        // The root mean square of the first channel since the last update. A steady level of 0.5
        // reads about −6 dB for both average and peak.
        averagePower_ = decibels(std::sqrt(sumOfSquares_ / static_cast<double>(meteredSamples_)));
        peakPower_ = decibels(peak_);
    } else if (state_ != State::Recording) {
        averagePower_ = -160;
        peakPower_ = -160;
    }
    // While recording, an update that comes before any new input (two timers at one moment) keeps the last
    // reading, as a device's meters show its last buffer: no time heard is not silence heard.
    sumOfSquares_ = 0;
    meteredSamples_ = 0;
    peak_ = 0;
}

// The channel is ignored: every channel reads the first channel's meters.
float Recorder::averagePowerForChannel(unsigned long) const {
    return meteringEnabled_ ? averagePower_ : -160.0f;
}

float Recorder::peakPowerForChannel(unsigned long) const {
    return meteringEnabled_ ? peakPower_ : -160.0f;
}

long Recorder::encoderBitRate() const {
    return encoder_ ? encoder_->bitRate() : 0;
}

void Recorder::interruptionBegan() {
    // Only an active recording is paused and marked. One the user already paused stays unmarked,
    // so its delegate hears nothing when the interruption ends.
    if (state_ == State::Recording) {
        pause();
        pausedByInterruption_ = true;
    }
}

void Recorder::interruptionEnded() {
    // Nothing resumes here; the delegate is told, and a later record() appends to the same file.
    if (!pausedByInterruption_) {
        return;
    }
    pausedByInterruption_ = false;
    tellDelegateLater(
        [](RecorderDelegate& delegate, Recorder& self) { delegate.audioRecorderEndInterruption(self); });
}

}  // namespace media
