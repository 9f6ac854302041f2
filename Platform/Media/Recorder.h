#pragma once
// The recorder: records what the input hears into a file, in the format its settings dictionary names, with
// metering. Main thread; the delegate hears on main, on a later pass.
//
// States: made → prepared (prepareToRecord; or failed) → recording ⇄ paused → stopped (the file complete),
// or encode error. The file is written under a temporary name beside it and takes its name at stop. An
// interruption pauses it with the file kept open; record() afterwards goes on appending to the same file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Foundation/Error.h"
#include "Foundation/ScheduledWork.h"
#include "Foundation/URL.h"
#include "Foundation/Value.h"
#include "Media/AudioSession.h"

namespace media {

namespace detail {
class AudioEncoder;
class AudioInput;
// Test hook: the recorders' next `count` encodes fail, as a full disk makes them (MediaTesting.h).
void failNextRecordingEncodes(int count);
}  // namespace detail

// Whether `name` is one a recording is written under until it stops: what a process that died while
// recording leaves beside the recording's file. Any thread.
bool isRecordingTemporaryName(std::string_view name);

inline constexpr const char* AVFormatIDKey = "AVFormatIDKey";
inline constexpr const char* AVSampleRateKey = "AVSampleRateKey";
inline constexpr const char* AVNumberOfChannelsKey = "AVNumberOfChannelsKey";
inline constexpr const char* AVEncoderBitRateKey = "AVEncoderBitRateKey";
inline constexpr const char* AVLinearPCMBitDepthKey = "AVLinearPCMBitDepthKey";
inline constexpr const char* AVEncoderAudioQualityKey = "AVEncoderAudioQualityKey";
inline constexpr const char* AVLinearPCMIsBigEndianKey = "AVLinearPCMIsBigEndianKey";
inline constexpr const char* AVLinearPCMIsFloatKey = "AVLinearPCMIsFloatKey";

// The phone's four-character format codes.
inline constexpr long kAudioFormatLinearPCM = 0x6C70636D;      // 'lpcm'
inline constexpr long kAudioFormatMPEG4AAC = 0x61616320;       // 'aac '
inline constexpr long kAudioFormatAppleLossless = 0x616C6163;  // 'alac'
inline constexpr long kAudioFormatAppleIMA4 = 0x696D6134;      // 'ima4'
inline constexpr long kAudioFormatULaw = 0x756C6177;           // 'ulaw'
inline constexpr long AVAudioQualityHigh = 0x60;

class Recorder;

class RecorderDelegate {
public:
    virtual ~RecorderDelegate() = default;
    virtual void audioRecorderDidFinishRecording(Recorder& recorder, bool successfully) {
        (void)recorder, (void)successfully;
    }
    virtual void audioRecorderEncodeErrorDidOccur(Recorder& recorder, const ns::Error& error) {
        (void)recorder, (void)error;
    }
    virtual void audioRecorderEndInterruption(Recorder& recorder) { (void)recorder; }
};

class Recorder : public detail::SessionClient, public std::enable_shared_from_this<Recorder> {
public:
    // None, with the reason in `error`, for a path whose folder cannot be written.
    static std::shared_ptr<Recorder> initWithURL(const ns::URL& url, const ns::Dictionary& settings,
                                                 ns::Error* error = nullptr);
    ~Recorder() override;

    const ns::URL& url() const { return url_; }
    const ns::Dictionary& settings() const { return settings_; }  // as given

    bool isMeteringEnabled() const { return meteringEnabled_; }
    void setMeteringEnabled(bool enabled) { meteringEnabled_ = enabled; }

    // Creates the file; NO for settings no encoder takes or a file that cannot be made.
    bool prepareToRecord();
    bool record();
    bool isRecording() const { return state_ == State::Recording; }
    // Keeps the file open.
    void pause();
    // Completes the file, readable by the file player.
    void stop();
    // Removes the file (and stops); NO when there is none.
    bool deleteRecording();
    // Seconds recorded, moving with the clock while recording; 0 once stopped.
    double currentTime() const;

    // Measures the input since the previous update; then the powers below are in dBFS, −160 … 0. While
    // recording, an update with no input since the previous one keeps the previous reading; paused or
    // stopped, it reads −160.
    void updateMeters();
    float averagePowerForChannel(unsigned long channel) const;
    float peakPowerForChannel(unsigned long channel) const;

    // The bit rate the encoder honours (the nearest to the one asked for); 0 before prepareToRecord.
    long encoderBitRate() const;

    std::weak_ptr<RecorderDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<RecorderDelegate> delegate) { delegate_ = std::move(delegate); }

    void interruptionBegan() override;
    void interruptionEnded() override;

private:
    struct Token {};  // made only through initWithURL, which registers it with the session

public:
    Recorder(Token, ns::URL url, ns::Dictionary settings);
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

private:
    enum class State { Made, Prepared, Recording, Paused, Stopped, Failed };

    void capture();
    void scheduleTick();
    void tick();
    void encodeFailed(const std::string& why);
    // On main, on a later pass: `call` runs only if the recorder and its delegate both still live.
    void tellDelegateLater(std::function<void(RecorderDelegate&, Recorder&)> call);

    ns::URL url_;
    ns::Dictionary settings_;
    State state_ = State::Made;
    bool meteringEnabled_ = false;
    bool pausedByInterruption_ = false;
    std::unique_ptr<detail::AudioEncoder> encoder_;
    std::unique_ptr<detail::AudioInput> input_;
    std::int64_t recordedFrames_ = 0;
    double lastCapture_ = 0;
    double carry_ = 0;
    ns::ScheduledWork tickItem_;
    // Metering since the previous update.
    double sumOfSquares_ = 0;
    std::int64_t meteredSamples_ = 0;
    double peak_ = 0;
    float averagePower_ = -160;
    float peakPower_ = -160;
    std::weak_ptr<RecorderDelegate> delegate_;
};

}  // namespace media
