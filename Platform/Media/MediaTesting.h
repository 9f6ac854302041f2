#pragma once
// Test hooks of the media platform beyond the session's (AudioSession.h): what plays where and what the
// recorder hears, how local files read, the decoding work alive, and a reset between tests. Main thread.

#include <cstddef>
#include <functional>
#include <string>

#include "Media/FileSource.h"
#include "Media/MediaSettings.h"

namespace media::testing {

using MediaSettings = detail::MediaSettings;
using LevelStep = detail::LevelStep;

// Replaces the settings' media group until called with none.
void setMediaSettings(const MediaSettings* settings);
// The recorders' next `count` encodes fail, as a full disk makes them fail; 0 ends it.
void failNextRecordingEncodes(int count);
using FileAccess = detail::FileAccess;
// Every read or write of sound bytes on disk by the players (FileAccess says which) runs `hook` first, on the
// thread that does it, with the file's path and the bytes asked for: a test holds one kind there, a benchmark
// slows them all as a slow disk would. None: they go straight on.
void setFileAccessHook(
    std::function<void(FileAccess access, const std::string& path, std::size_t length)> hook);
// Players' decoding work queued or running now, that of players let go included.
int liveDecodingThreads();
// The session, the now-playing information, the settings and the file reads back to how a fresh process has
// them. The first call also has the manual clock let local decoding catch up before it moves time, as a
// device's decoding keeps up with its clock.
void resetMedia();

}  // namespace media::testing
