#pragma once
// Test hooks of the media platform beyond the session's (AudioSession.h): what plays where and what the
// recorder hears, the decoding threads alive, and a reset between tests. Main thread.

#include "Media/MediaSettings.h"

namespace media::testing {

using MediaSettings = detail::MediaSettings;
using LevelStep = detail::LevelStep;

// Replaces the settings' media group until called with none.
void setMediaSettings(const MediaSettings* settings);
// The recorders' next `count` encodes fail, as a full disk makes them fail; 0 ends it.
void failNextRecordingEncodes(int count);
// Players' decoding threads alive now.
int liveDecodingThreads();
// The session, the now-playing information and the settings back to how a fresh process has them.
void resetMedia();

}  // namespace media::testing
