/*
 * Plays an AudioFile's URL through a PlaybackEngine whose opener reads from a StreamSource. The
 * first play() after creation or stop() builds the source and the engine lazily, and release()
 * drops both without waiting for them. Reports from the engine become status and duration changes,
 * which are announced to observers through didChangeValueForKey. Status changes made by the
 * player's own calls are queued and published on a later main pass. Changes from engine reports
 * publish at once, and any change still queued goes out first. Bytes arriving from the network
 * refresh bufferingRatio, which also limits how far a seek can reach.
 */
#include "Media/StreamPlayer.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Thread.h"
#include "Media/PlaybackEngine.h"
#include "Media/StreamSource.h"
#include "UIKit/Recorder.h"

namespace media {

std::shared_ptr<StreamPlayer> StreamPlayer::streamerWithAudioFile(std::shared_ptr<AudioFile> audioFile) {
    auto player = std::make_shared<StreamPlayer>(Token{}, std::move(audioFile));
    detail::addSessionClient(player);
    return player;
}

StreamPlayer::StreamPlayer(Token, std::shared_ptr<AudioFile> audioFile) : audioFile_(std::move(audioFile)) {
    // With no audio file, url_ and path_ stay empty.
    if (audioFile_) {
        const ns::URL url = audioFile_->audioFileURL();
        url_ = url.absoluteString();
        path_ = url.path();
    }
}

StreamPlayer::~StreamPlayer() {
    NS_ASSERT_MAIN_THREAD();
    release();
}

void StreamPlayer::setHintWithAudioFile(const std::shared_ptr<AudioFile>& audioFile) {
    ui::record("streamHint", audioFile ? audioFile->audioFileURL().absoluteString() : std::string());
}

bool StreamPlayer::isObservableKeyPath(const std::string& keyPath) const {
    // Only these three keys are announced through didChangeValueForKey.
    return keyPath == "status" || keyPath == "duration" || keyPath == "bufferingRatio";
}

ns::Value StreamPlayer::observedValue(const std::string& keyPath) const {
    if (keyPath == "status") {
        return ns::Value(static_cast<long>(status_));
    }
    if (keyPath == "duration") {
        return ns::Value(duration_);
    }
    // Any key other than the first two reads bufferingRatio.
    return ns::Value(bufferingRatio_);
}

void StreamPlayer::changeStatus(StreamPlayerStatus status) {
    // Setting the same status again queues nothing, so observers never get a notice that changes
    // nothing.
    if (status == status_) {
        return;
    }
    // status_ moves at once, so getters show the new status before observers hear of it.
    unpublished_.push_back({status_, status});
    status_ = status;
}

void StreamPlayer::setStatusLater(StreamPlayerStatus status) {
    changeStatus(status);
    // One publish task at a time; changes made in the same pass join its queue. Play then pause in
    // one pass gives two notices, in order, from one task.
    if (unpublished_.empty() || publishPosted_) {
        return;
    }
    publishPosted_ = true;
    dispatch::Queue::main()->async(ns::bindWeak(weak_from_this(), &StreamPlayer::publishStatus));
}

void StreamPlayer::setStatus(StreamPlayerStatus status) {
    changeStatus(status);
    publishStatus();
}

// In the order the changes came: one a call made is still unpublished when a report comes, and goes first.
void StreamPlayer::publishStatus() {
    // Cleared before draining, so a change an observer makes while being notified posts another
    // task and is never stranded.
    publishPosted_ = false;
    while (!unpublished_.empty()) {
        const StatusChange change = unpublished_.front();
        unpublished_.pop_front();
        didChangeValueForKey("status", ns::Value(static_cast<long>(change.from)),
                             ns::Value(static_cast<long>(change.to)));
    }
}

void StreamPlayer::setDuration(double seconds) {
    // Compared exactly; a repeated duration report notifies no one.
    if (seconds == duration_) {
        return;
    }
    const double old = duration_;
    duration_ = seconds;
    didChangeValueForKey("duration", ns::Value(old), ns::Value(seconds));
}

void StreamPlayer::updateBufferingRatio() {
    if (!source_) {
        return;
    }
    const std::int64_t expected = source_->expectedLength();
    const std::int64_t received = source_->bytesReceived();
    double ratio = 0;
    // For example, 3 MB received of 12 MB expected gives 0.25. When the length is unknown, the
    // ratio stays 0 until the source finishes without failing, then becomes 1.
    if (expected > 0) {
        ratio = std::clamp(static_cast<double>(received) / static_cast<double>(expected), 0.0, 1.0);
    } else if (source_->finished() && !source_->failure()) {
        ratio = 1;
    }
    if (ratio == bufferingRatio_) {
        return;
    }
    const double old = bufferingRatio_;
    bufferingRatio_ = ratio;
    didChangeValueForKey("bufferingRatio", ns::Value(old), ns::Value(ratio));
}

void StreamPlayer::start() {
    std::weak_ptr<StreamPlayer> weak = weak_from_this();
    // Bytes arrive on the network thread many times a second: one update waits on main at a time.
    auto pending = std::make_shared<std::atomic<bool>>(false);
    source_ = detail::StreamSource::make(url_, [weak, pending] {
        // exchange returns true when an update is already waiting, so this one is dropped. The
        // main task clears the flag before updating, so bytes arriving during the update post
        // another.
        if (pending->exchange(true)) {
            return;
        }
        dispatch::Queue::main()->async([weak, pending] {
            pending->store(false);
            if (auto player = weak.lock()) {
                player->updateBufferingRatio();
            }
        });
    });
    // The opener and the unblock call hold their own copy, so the decoding work keeps the source
    // even after release() drops source_.
    std::shared_ptr<detail::StreamSource> source = source_;
    // A streamed file is all there, as a file player's is: only the decoding and the loading lie between
    // main and its sound.
    const std::optional<ns::URL> url = ns::URL::URLWithString(url_);
    // A string that does not parse as a URL counts as not local.
    const bool local = url && url->isFileURL();
    engine_ = detail::PlaybackEngine::make(
        [source](std::string* error) -> std::unique_ptr<detail::AudioDecoder> {
            // This runs on the decoding queue, so fetching begins when the engine first starts its
            // work. A source failure replaces the decoder's message, so the report gives the
            // fetch's reason.
            source->start();
            auto decoder = detail::AudioDecoder::open(source, error);
            if (!decoder && source->failure() && error) {
                *error = *source->failure();
            }
            return decoder;
        },
        path_, local, [source] { source->cancel(); });
    // Set before any play so the engine starts at the player's volume.
    engine_->setVolume(static_cast<float>(volume_));
    engine_->reports.durationKnown = ns::bindWeak(weak, &StreamPlayer::setDuration);
    engine_->reports.bufferingChanged = ns::bindWeak(weak, &StreamPlayer::bufferingChanged);
    engine_->reports.ended = ns::bindWeak(weak, &StreamPlayer::playedToTheEnd);
    engine_->reports.failed = ns::bindWeak(weak, &StreamPlayer::setStatus, StreamPlayerStatusError);
}

void StreamPlayer::bufferingChanged(bool buffering) {
    setStatus(buffering ? StreamPlayerStatusBuffering : StreamPlayerStatusPlaying);
}

void StreamPlayer::playedToTheEnd() {
    // Refreshed first, so observers see the final ratio before Finished.
    updateBufferingRatio();
    setStatus(StreamPlayerStatusFinished);
}

void StreamPlayer::play() {
    NS_ASSERT_MAIN_THREAD();
    if (status_ == StreamPlayerStatusPlaying || status_ == StreamPlayerStatusBuffering ||
        status_ == StreamPlayerStatusFinished || status_ == StreamPlayerStatusError) {
        return;
    }
    if (engine_ && engine_->isDone()) {
        return;  // it ended under a pause: the end is on its way
    }
    AudioSession::sharedInstance().setCategory(AVAudioSessionCategoryPlayback);
    AudioSession::sharedInstance().setActive(true);
    pausedByInterruption_ = false;
    // The engine is made lazily, on the first play after creation or stop().
    if (!engine_) {
        start();
    }
    engine_->play();
    // The engine may already be buffering on return from play(). The status is queued and
    // published on a later pass.
    setStatusLater(engine_->isBuffering() ? StreamPlayerStatusBuffering : StreamPlayerStatusPlaying);
}

void StreamPlayer::pause() {
    NS_ASSERT_MAIN_THREAD();
    // In these two states an engine exists, since play() made it.
    if (status_ != StreamPlayerStatusPlaying && status_ != StreamPlayerStatusBuffering) {
        return;
    }
    engine_->pause();
    setStatusLater(StreamPlayerStatusPaused);
}

void StreamPlayer::stop() {
    NS_ASSERT_MAIN_THREAD();
    release();
    pausedByInterruption_ = false;
    setStatusLater(StreamPlayerStatusIdle);
}

// Waits for nothing: the fetch and the decoding are told to end and do so on their own.
void StreamPlayer::release() {
    // shutdown() comes before the reset so no report arrives afterwards; any work still running
    // ends on its own.
    if (engine_) {
        engine_->shutdown();
        engine_.reset();
    }
    if (source_) {
        source_->cancel();
        source_.reset();
    }
}

double StreamPlayer::currentTime() const {
    return engine_ ? engine_->currentTime() : 0;
}

void StreamPlayer::setCurrentTime(double seconds) {
    NS_ASSERT_MAIN_THREAD();
    if (!engine_ || status_ == StreamPlayerStatusFinished || status_ == StreamPlayerStatusError) {
        return;
    }
    // Only what arrived can be reached; a later point waits at the end of it.
    const double reachable = duration_ > 0 ? duration_ * bufferingRatio_ : 0;
    engine_->seek(std::clamp(seconds, 0.0, reachable));
}

void StreamPlayer::setVolume(double volume) {
    // Stored even with no engine, so a later start() applies it.
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (engine_) {
        engine_->setVolume(static_cast<float>(volume_));
    }
}

std::string StreamPlayer::sha256() const {
    // Empty before the first play and after stop().
    return source_ ? source_->sha256() : std::string();
}

void StreamPlayer::interruptionBegan() {
    if (status_ == StreamPlayerStatusPlaying || status_ == StreamPlayerStatusBuffering) {
        pause();
        pausedByInterruption_ = true;
    }
}

void StreamPlayer::interruptionEnded() {
    // Resumes only if the player is still paused from the interruption; the flag is cleared either
    // way.
    if (pausedByInterruption_ && status_ == StreamPlayerStatusPaused) {
        play();
    }
    pausedByInterruption_ = false;
}

void StreamPlayer::outputRouteLost() {
    // Paused without the interruption mark, so the end of an interruption will not resume it.
    pause();
}

}  // namespace media
