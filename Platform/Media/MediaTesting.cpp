/*
 * Public test entry points that forward to media::detail. resetMedia puts back the session, the
 * now-playing information, the settings override, the failing encodes and the file-access hook as
 * a fresh process has them.
 */
#include "Media/MediaTesting.h"

#include <mutex>

#include "Foundation/ManualClock.h"
#include "Media/AudioSession.h"
#include "Media/FileSource.h"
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

void setFileAccessHook(
    std::function<void(FileAccess access, const std::string& path, std::size_t length)> hook) {
    detail::setFileAccessHook(std::move(hook));
}

int liveDecodingThreads() {
    return detail::PlaybackEngine::liveDecodingWork();
}

void resetMedia() {
    static std::once_flag once;
    // call_once registers the catch-up condition a single time, however many tests call
    // resetMedia.
    std::call_once(once,
                   [] { ns::testing::addCatchUpCondition(&detail::PlaybackEngine::localDecodingCaughtUp); });
    resetAudioSession();
    NowPlayingInfoCenter::defaultCenter().resetForTesting();
    // Null clears the override, so the settings come from the bundle again.
    detail::setMediaSettingsOverride(nullptr);
    detail::failNextRecordingEncodes(0);
    detail::setFileAccessHook(nullptr);
}

}  // namespace media::testing
