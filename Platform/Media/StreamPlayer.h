#pragma once
// The streaming player: one per track, made for an object that answers its audio address (http, https or
// file). It fetches progressively through the platform's network layer (a file: reads it in parts), decodes
// off main and reports on main through observable properties: "status", "duration", "bufferingRatio". Letting
// it go (stop, or its last owner) never waits for the fetch or the decoding. Main thread.
//
// No observer hears from inside a call on the player (an owner may let it go in any report): the status a
// call changes (play, pause, stop) reads its new value at once and is reported on a later pass, in order with
// the changes that come from the fetch and the decoding. An end that a pause finds is reported on a later
// pass too; a stop lets it go with the rest.
//
// Order: idle → buffering → playing ⇄ paused → finished (exactly once, at the natural end), or error (fetch
// or decode failure); buffering again whenever the sound runs short; stop → idle. It sets the playback
// category itself, pauses and resumes around interruptions, and pauses when the output route goes.

#include <deque>
#include <memory>
#include <string>

#include "Foundation/URL.h"
#include "Media/AudioSession.h"
#include "UIKit/KeyValueObserving.h"

namespace media {

namespace detail {
class PlaybackEngine;
class StreamSource;
}  // namespace detail

// What a stream is made for.
class AudioFile {
public:
    virtual ~AudioFile() = default;
    virtual ns::URL audioFileURL() const = 0;
};

enum StreamPlayerStatus : long {
    StreamPlayerStatusPlaying = 0,
    StreamPlayerStatusPaused = 1,
    StreamPlayerStatusIdle = 2,
    StreamPlayerStatusFinished = 3,
    StreamPlayerStatusBuffering = 4,
    StreamPlayerStatusError = 5,
};

class StreamPlayer : public ui::KeyValueObservable,
                     public detail::SessionClient,
                     public std::enable_shared_from_this<StreamPlayer> {
public:
    static std::shared_ptr<StreamPlayer> streamerWithAudioFile(std::shared_ptr<AudioFile> audioFile);
    ~StreamPlayer() override;

    // The track that will probably follow, so it could be fetched ahead (recorded as "streamHint").
    static void setHintWithAudioFile(const std::shared_ptr<AudioFile>& audioFile);

    const std::shared_ptr<AudioFile>& audioFile() const { return audioFile_; }

    StreamPlayerStatus status() const { return status_; }
    double duration() const { return duration_; }              // 0 until known
    double bufferingRatio() const { return bufferingRatio_; }  // bytes arrived over the announced length
    double currentTime() const;
    // Within what arrived; a seek while playing goes on playing.
    void setCurrentTime(double seconds);
    double volume() const { return volume_; }
    void setVolume(double volume);
    // Lower-case hexadecimal SHA-256 of the bytes fetched so far.
    std::string sha256() const;

    void play();
    void pause();
    // Lets the fetch and the decoding go; the next play starts from the beginning.
    void stop();

    // Session client.
    void interruptionBegan() override;
    void interruptionEnded() override;
    void outputRouteLost() override;

private:
    struct Token {};  // made only through streamerWithAudioFile, which registers it with the session

public:
    StreamPlayer(Token, std::shared_ptr<AudioFile> audioFile);
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

protected:
    bool isObservableKeyPath(const std::string& keyPath) const override;
    ns::Value observedValue(const std::string& keyPath) const override;

private:
    void start();
    // The status reads the new value at once. Its observers hear of a change a call made on a later pass,
    // and of one a report made at once, after any still unpublished.
    void changeStatus(StreamPlayerStatus status);
    void setStatusLater(StreamPlayerStatus status);
    void setStatus(StreamPlayerStatus status);
    void publishStatus();
    // The engine's reports.
    void bufferingChanged(bool buffering);
    void playedToTheEnd();
    void setDuration(double seconds);
    void updateBufferingRatio();
    void release();

    std::shared_ptr<AudioFile> audioFile_;
    std::string url_;  // absolute
    std::string path_;
    std::shared_ptr<detail::StreamSource> source_;
    std::shared_ptr<detail::PlaybackEngine> engine_;
    StreamPlayerStatus status_ = StreamPlayerStatusIdle;
    double duration_ = 0;
    double bufferingRatio_ = 0;
    double volume_ = 1;
    bool pausedByInterruption_ = false;
    bool progressPosted_ = false;  // a ratio update waits on main
    struct StatusChange {
        StreamPlayerStatus from;
        StreamPlayerStatus to;
    };
    std::deque<StatusChange> unpublished_;
    bool publishPosted_ = false;
};

}  // namespace media
