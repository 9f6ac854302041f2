#include "Media/MediaTesting.h"

#include "Media/AudioSession.h"
#include "Media/NowPlayingInfoCenter.h"
#include "Media/PlaybackEngine.h"
#include "Media/Recorder.h"

namespace media::testing {

void setMediaSettings(const MediaSettings* settings) {
    detail::setMediaSettingsOverride(settings);
}

void failNextRecordingEncodes(int count) {
    detail::failNextRecordingEncodes(count);
}

int liveDecodingThreads() {
    return detail::PlaybackEngine::liveThreads();
}

void resetMedia() {
    resetAudioSession();
    NowPlayingInfoCenter::defaultCenter().resetForTesting();
    detail::setMediaSettingsOverride(nullptr);
    detail::failNextRecordingEncodes(0);
}

}  // namespace media::testing
