#pragma once
// LocalAudioPlayer: the one player of downloaded dialogue lines. A play/pause toggle per file, bound to the
// round play button its delegate names: it switches the button's picture and feeds its ring every 0.1 s, and
// tells the delegate when a file has played to its end. Main thread (debug builds check it).

#include <memory>
#include <string>

#include "Audio/ProgressFilePlayer.h"
#include "Foundation/Error.h"
#include "Media/FilePlayer.h"

class AudioButton;
class LocalAudioPlayer;

class LocalAudioPlayerDelegate {
public:
    virtual ~LocalAudioPlayerDelegate() = default;
    // The button that follows the local playback; asked on every toggle, tick and reset.
    virtual std::shared_ptr<AudioButton> localPlayButton() = 0;
    // After the file ended and the player was reset. NO, on a later pass, when the file cannot play (missing,
    // unreadable, not audio).
    virtual void localPlayerDidFinishPlaying(LocalAudioPlayer& /*player*/, bool /*successfully*/) {}
    virtual void localPlayerDecodeErrorDidOccur(LocalAudioPlayer& /*player*/, const ns::Error& /*error*/) {}
};

class LocalAudioPlayer : public media::FilePlayerDelegate,
                         public std::enable_shared_from_this<LocalAudioPlayer> {
public:
    static std::shared_ptr<LocalAudioPlayer> defaultPlayer();
    LocalAudioPlayer();

    // Play/pause toggle of the file; another file than the current one starts from its beginning.
    void startPlayerWithFilePath(const std::string& path);
    // Stops and drops the player and resets the button.
    void stopPlayer();
    bool isPlaying() const;

    std::weak_ptr<LocalAudioPlayerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<LocalAudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<media::FilePlayer>& audioPlayer() const { return playback_.player(); }

    void audioPlayerDidFinishPlaying(media::FilePlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(media::FilePlayer& player, const ns::Error& error) override;
    void audioPlayerEndInterruption(media::FilePlayer& player) override;

private:
    std::shared_ptr<AudioButton> button() const;
    void reportUnplayable();

    ProgressFilePlayer playback_;
    std::weak_ptr<LocalAudioPlayerDelegate> delegate_;
    // Counts the starts and stops: an end posted for a line that cannot play belongs to the count it was
    // posted at.
    unsigned long starts_ = 0;
};
