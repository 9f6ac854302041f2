#pragma once
// Where played sound goes, chosen in the settings ("platform" → "media" → "output"): "null" (silent; the run
// loop's clock paces playback), "file" (a WAV file of what would have been heard, one per played item, in
// "outputFolder"), "alsa" (a real device through libasound, "outputDevice", default "default"). Main thread.
// Internal to Media.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace media::detail {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Interleaved 16-bit stereo frames at 44.1 kHz, in playing order.
    virtual void write(const std::int16_t* frames, std::size_t count) = 0;
    // The item is done with this sink (stopped, ended or released): a file is completed.
    virtual void finish() {}
};

// The sink the settings name, for one item whose source is called `itemName` (a file sink names its file
// after it). An unknown name, or a device that cannot be opened, gives the null sink (with a log line).
std::unique_ptr<AudioSink> makeOutputSink(const std::string& itemName);

// The parts of a sink kept separate so tests and benchmarks can use each directly.
std::unique_ptr<AudioSink> makeNullSink();
// Completed at finish(): written under a temporary name, renamed to `path`.
std::unique_ptr<AudioSink> makeWavFileSink(const std::string& path);
// None when the device cannot be opened.
std::unique_ptr<AudioSink> makeAlsaSink(const std::string& device);

}  // namespace media::detail
