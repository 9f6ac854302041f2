#pragma once
// RecoderController: the app's one voice recorder. It records into the file its delegate names, measures the
// input level every 0.01 s for the record button's ring, keeps the recording as an own recording 1.0 s after
// the start, stops by itself after 30 s, and plays own recordings back on a round play button. Main thread
// (debug builds check it).
//
// A recording is written beside its file under another name. It is kept when it still runs 1.0 s after its
// start, and takes the earlier one's place, file and row, only once it is complete (stopped): one that ends
// sooner, fails, is thrown away or dies with the process leaves the earlier recording as it was. Its row is
// committed before its file takes its name, so a file is never there without a row naming it; a row whose
// file never came (the process ended between the two) is dropped at the next launch.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Audio/ProgressFilePlayer.h"
#include "Foundation/Error.h"
#include "Foundation/Hook.h"
#include "Foundation/ScheduledWork.h"
#include "Foundation/Value.h"
#include "Media/FilePlayer.h"
#include "Media/Recorder.h"

class AudioButton;
class RecordAbstract;
class RecoderController;

class RecoderDelegate {
public:
    virtual ~RecoderDelegate() = default;
    // The file to record into; none: nothing is recorded.
    virtual std::optional<std::string> recordPath() { return std::nullopt; }
    // The item kept as the own recording; asked 1.0 s after a start by delegates that record.
    virtual std::shared_ptr<RecordAbstract> recordAbstract() { return nullptr; }
    // The button following the own playback.
    virtual std::shared_ptr<AudioButton> playButton() = 0;
    virtual void recoderSuccessfullyStarted(bool /*started*/) {}
    virtual void recoderSuccessfullyFinished(bool /*finished*/) {}
    virtual float recorderTime(float /*seconds*/, float /*pitch*/) { return 0; }
    virtual void audioPlayerDecodeErrorDidOccur(RecoderController& /*recoder*/, const ns::Error& /*error*/) {}
    virtual void audioRecorderEncodeErrorDidOccur(RecoderController& /*recoder*/,
                                                  const ns::Error& /*error*/) {}
};

class RecoderController : public media::RecorderDelegate,
                          public media::FilePlayerDelegate,
                          public std::enable_shared_from_this<RecoderController> {
public:
    static std::shared_ptr<RecoderController> defaultRecoder();
    RecoderController();

    std::weak_ptr<RecoderDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<RecoderDelegate> delegate) { delegate_ = std::move(delegate); }

    // --- Recording. The argument is not read.
    void startRecoderWithInfo(const ns::Value& info = {});
    void stopRecoder();
    bool isRecoding() const { return isRecoding_; }
    // Throws the running recording away; NO when no recorder exists.
    bool deleteRecording();
    // Whether the last recording to end took its file's place (and its row): NO for one that ended within
    // its first second, failed, was thrown away or found no row to name it (a full disk before any earlier
    // recording of its item), and while none has ended since the last start.
    bool lastRecordingKept() const { return lastRecordingKept_; }
    float recodTime() const { return recodTime_; }
    float pitch() const { return pitch_; }

    // --- Own playback: a play/pause toggle per file.
    void startPlayerWithFilePath(const std::string& path);
    void stopPlayer();
    bool isPlaying() const;
    void startPlayerWithInfo(const std::optional<std::string>& info);
    static std::string recoderFilePath(const std::optional<std::string>& info);

    // The recorder settings for an encoding selector (1 is the one used).
    static ns::Dictionary recordSettings(int encoding);
    // The level reported for a linear average input level (0 to 1).
    static float pitchForLinearLevel(double linearAverage);
    // Where a recording for `path` is written until it is complete and kept.
    static std::string pendingPathFor(const std::string& path);
    // Whether `name` is that of a recording not yet complete (pendingPathFor): what a process that died
    // while recording leaves behind. Any thread.
    static bool isPendingRecordingName(std::string_view name);

    // The steps of keeping a complete recording, in their order.
    enum class KeepStep { Stopped, RowCommitted, FileRenamed };
    // Asked, when installed, after each step: NO stops the keeping there and leaves everything as the end of
    // the process at that moment would. Tests stand in for that end through it; nothing installs it in the
    // app.
    static ns::Hook<bool(KeepStep)>& keepStepReached();

    const std::shared_ptr<media::Recorder>& audioRecorder() const { return audioRecorder_; }
    const std::shared_ptr<media::FilePlayer>& audioPlayer() const { return playback_.player(); }

    // Platform callbacks.
    void audioRecorderDidFinishRecording(media::Recorder& recorder, bool successfully) override;
    void audioRecorderEncodeErrorDidOccur(media::Recorder& recorder, const ns::Error& error) override;
    void audioRecorderEndInterruption(media::Recorder& recorder) override;
    void audioPlayerDidFinishPlaying(media::FilePlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(media::FilePlayer& player, const ns::Error& error) override;
    void audioPlayerEndInterruption(media::FilePlayer& player) override;

private:
    std::shared_ptr<AudioButton> button() const;
    // Drops the recorder and cancels the delayed save and self-stop; a kept recording that is complete takes
    // its file's place and is registered, any other is removed.
    void resetRecorder();
    void levelTick();
    void saveRecordAbstract();
    // The kept recording's row in place of the earlier one of its item. YES when a row names the recording
    // afterwards: the new one, or the earlier one when the new one could not be written.
    bool registerRecording(const std::shared_ptr<RecordAbstract>& item);

    ProgressFilePlayer playback_;
    std::shared_ptr<media::Recorder> audioRecorder_;
    int recordEncoding_ = 1;
    float pitch_ = 0;
    ns::ScheduledWork timerForPitch_;
    bool isRecoding_ = false;
    float recodTime_ = 0;
    std::weak_ptr<RecoderDelegate> delegate_;
    // The running recording: its file, whether it has been kept and the item it is kept for.
    std::string recordingPath_;
    bool kept_ = false;
    std::shared_ptr<RecordAbstract> keptItem_;
    bool lastRecordingKept_ = false;
};
