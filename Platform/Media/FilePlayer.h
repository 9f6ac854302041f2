#pragma once
// The local-file player: plays one sound file from the start, stopped at 0 when made. The file is opened by
// the player's decoding work, off main, as soon as it is made, so neither a large tag nor a slow disk holds
// main; its duration is known a few passes later. Letting it go never waits for that work either. Main
// thread; the delegate hears on main, never from inside a call on the player (its owner may let it go in any
// delegate call): an end that pause or stop finds is reported on a later pass, the player being at 0 already
// when the call returns. A play() that starts the player afresh before that pass plays from the start and
// the earlier end is not reported.

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Error.h"
#include "Foundation/URL.h"
#include "Media/AudioSession.h"

namespace media {

namespace detail {
class PlaybackEngine;
}

class FilePlayer;

// The delegate's error codes: a file that turned out not to be audio of a kind we read ('fmt?'), and sound
// that went bad while playing ('dat?').
inline constexpr long kAudioFileUnsupportedDataFormatError = 1718449215;
inline constexpr long kAudioFileInvalidDataError = 1685348671;

class FilePlayerDelegate {
public:
    virtual ~FilePlayerDelegate() = default;
    // Once, at the end of the file (YES); the player is stopped at 0 afterwards.
    virtual void audioPlayerDidFinishPlaying(FilePlayer& player, bool successfully) {
        (void)player, (void)successfully;
    }
    virtual void audioPlayerDecodeErrorDidOccur(FilePlayer& player, const ns::Error& error) {
        (void)player, (void)error;
    }
    // An interruption that paused this player has ended.
    virtual void audioPlayerEndInterruption(FilePlayer& player) { (void)player; }
};

class FilePlayer : public detail::SessionClient, public std::enable_shared_from_this<FilePlayer> {
public:
    // None, with the reason in `error`, for a missing or unreadable file (or no file at all). A file that is
    // there but turns out not to be audio is reported through the delegate's decode error, with
    // kAudioFileUnsupportedDataFormatError, on a later pass.
    static std::shared_ptr<FilePlayer> initWithContentsOfURL(const ns::URL& url, ns::Error* error = nullptr);
    ~FilePlayer() override;

    bool prepareToPlay();
    bool play();
    // Pause and stop both keep the position (0 once the sound has ended).
    void pause();
    void stop();
    bool isPlaying() const;
    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const { return duration_; }
    const ns::URL& url() const { return url_; }
    long numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(long loops) { numberOfLoops_ = loops; }
    float volume() const { return volume_; }
    void setVolume(float volume);

    std::weak_ptr<FilePlayerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<FilePlayerDelegate> delegate) { delegate_ = std::move(delegate); }

    void interruptionBegan() override;
    void interruptionEnded() override;

private:
    struct Token {};  // made only through initWithContentsOfURL, which registers it with the session

public:
    FilePlayer(Token, ns::URL url);
    FilePlayer(const FilePlayer&) = delete;
    FilePlayer& operator=(const FilePlayer&) = delete;

private:
    void makeEngine();
    // The engine's reports.
    void durationKnown(double seconds);
    void playedToTheEnd();
    void failed(const std::string& why, bool opening);
    void atTheEnd();

    ns::URL url_;
    double duration_ = 0;
    long numberOfLoops_ = 0;
    float volume_ = 1;
    double pausedAt_ = 0;  // the position while no engine plays
    bool pausedByInterruption_ = false;
    bool endTaken_ = false;  // the engine's end has set the position to 0
    std::shared_ptr<detail::PlaybackEngine> engine_;
    std::weak_ptr<FilePlayerDelegate> delegate_;
};

}  // namespace media
