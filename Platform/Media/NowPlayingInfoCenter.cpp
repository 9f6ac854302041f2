/*
 * Holds the process's now-playing dictionary and writes each change, and each system sound played,
 * to the side-effect log.
 */
#include "Media/NowPlayingInfoCenter.h"

#include "Foundation/Thread.h"
#include "UIKit/Recorder.h"

namespace media {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter() {
    static ns::NoDestructor<NowPlayingInfoCenter> center;
    return *center;
}

void NowPlayingInfoCenter::setNowPlayingInfo(ns::Dictionary info) {
    NS_ASSERT_MAIN_THREAD();
    info_ = std::move(info);
    ns::Dictionary details;
    for (const auto& [key, value] : info_) {
        // The artwork is recorded as being there, not as the picture.
        details.set(key, key == MPMediaItemPropertyArtwork ? ns::Value(true) : value);
    }
    // A title that is missing or not text is logged as an empty name, and the details keep every
    // key.
    ui::record("nowPlaying", info_[MPMediaItemPropertyTitle].text().value_or(""), std::move(details));
}

void AudioServicesPlaySystemSound(SystemSoundID sound) {
    if (sound == kSystemSoundID_Vibrate) {
        ui::record("vibrate", "vibrate");
    } else {
        // Any sound other than the vibration is logged by its number.
        ui::record("systemSound", std::to_string(sound));
    }
}

}  // namespace media
