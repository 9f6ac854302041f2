#pragma once
// What the recorder hears, chosen in the settings ("platform" → "media" → "input"): "silence", "file" (a
// sound file, over and over), "script" (average and peak levels per 10 ms, made into sound that meters at
// them), "alsa" (a capture device). Always 16-bit stereo at 44.1 kHz, as much as asked for. Main thread.
// Internal to Media.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Media/MediaSettings.h"

namespace media::detail {

class AudioInput {
public:
    virtual ~AudioInput() = default;
    // Appends exactly `frames` frames.
    virtual void read(std::vector<std::int16_t>& out, std::size_t frames) = 0;
};

std::unique_ptr<AudioInput> makeInput(const MediaSettings& settings);
std::unique_ptr<AudioInput> makeFileInput(const std::string& path);  // none when the file is not audio
std::unique_ptr<AudioInput> makeScriptedInput(std::vector<LevelStep> steps);

}  // namespace media::detail
