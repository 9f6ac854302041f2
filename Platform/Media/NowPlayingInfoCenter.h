#pragma once
// The now-playing information the lock screen and the remote controls show, and the system sounds. Main
// thread. Both are recorded in the platform's side-effect log ("nowPlaying", "vibrate").

#include <memory>
#include <string>

#include "Foundation/NoDestructor.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"

namespace ui {
class Image;
}

namespace media {

inline constexpr const char* MPMediaItemPropertyTitle = "MPMediaItemPropertyTitle";
inline constexpr const char* MPMediaItemPropertyArtist = "MPMediaItemPropertyArtist";
inline constexpr const char* MPMediaItemPropertyArtwork = "MPMediaItemPropertyArtwork";

// A picture for the now-playing information.
class MediaItemArtwork : public ns::Object {
public:
    explicit MediaItemArtwork(std::shared_ptr<ui::Image> image) : image_(std::move(image)) {}
    std::string className() const override { return "MPMediaItemArtwork"; }
    const std::shared_ptr<ui::Image>& image() const { return image_; }

private:
    std::shared_ptr<ui::Image> image_;
};

class NowPlayingInfoCenter {
public:
    static NowPlayingInfoCenter& defaultCenter();

    const ns::Dictionary& nowPlayingInfo() const { return info_; }
    // Replaces the information; an empty dictionary clears it.
    void setNowPlayingInfo(ns::Dictionary info);

    void resetForTesting() { info_ = {}; }

private:
    friend class ns::NoDestructor<NowPlayingInfoCenter>;  // the one process-wide centre
    NowPlayingInfoCenter() = default;
    ns::Dictionary info_;
};

using SystemSoundID = unsigned int;
inline constexpr SystemSoundID kSystemSoundID_Vibrate = 0x00000FFF;

// Plays a system sound; the vibration is recorded, nothing is heard.
void AudioServicesPlaySystemSound(SystemSoundID sound);

}  // namespace media
