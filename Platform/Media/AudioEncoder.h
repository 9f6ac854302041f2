#pragma once
// Encoding with FFmpeg's libraries into the container and codec a recorder's format id names, from 16-bit
// stereo at 44.1 kHz. The file is written under `temporaryPath` and renamed to `path` by finish(). Any
// thread, one at a time. Internal to Media.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace media::detail {

struct EncoderSettings {
    std::uint32_t formatID = 0;  // the phone's four-character code
    int sampleRate = 44100;
    int channels = 2;
    long bitRate = 0;  // 0: the encoder's own choice
    int bitDepth = 16;
    bool isFloat = false;
    bool isBigEndian = false;
};

class AudioEncoder {
public:
    // None, with a reason, for a format we cannot write or a file that cannot be made.
    static std::unique_ptr<AudioEncoder> open(const EncoderSettings& settings,
                                              const std::string& temporaryPath, std::string* error);
    ~AudioEncoder();

    bool write(const std::int16_t* frames, std::size_t count);
    // Flushes, completes the container and renames the file to `path`.
    bool finish(const std::string& path);
    // Ends without a file (the temporary one is removed).
    void abandon();

    // What the encoder honours (the nearest to what was asked), e.g. the bit rate.
    long bitRate() const;
    int sampleRate() const;
    int channels() const;

    struct Private;

private:
    AudioEncoder();
    bool encode(bool flush);
    std::unique_ptr<Private> d_;
};

}  // namespace media::detail
