#include "Media/MediaTesting.h"

#include "Media/AudioSession.h"
#include "Media/NowPlayingInfoCenter.h"
#include "Media/PlaybackEngine.h"

namespace media::testing {

void setMediaSettings(const MediaSettings* settings) {
    detail::setMediaSettingsOverride(settings);
}

int liveDecodingThreads() {
    return detail::PlaybackEngine::liveThreads();
}

void resetMedia() {
    resetAudioSession();
    NowPlayingInfoCenter::defaultCenter().resetForTesting();
    detail::setMediaSettingsOverride(nullptr);
}

}  // namespace media::testing
