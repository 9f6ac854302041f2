#pragma once
// Decoding with FFmpeg's libraries into the one format every sink takes: interleaved signed 16-bit stereo at
// 44.1 kHz. Any thread, one at a time. Internal to Media.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFrame;

namespace media::detail {

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;

// Bytes read from something other than a plain file (the cache of a stream still arriving). read() blocks
// until bytes are there, the source ended or it failed.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes copied (> 0), 0 at the end, -1 on failure.
    virtual long read(std::uint8_t* buffer, std::size_t length) = 0;
    // Moves to an absolute offset; false when it lies outside what is or will be there.
    virtual bool seekTo(std::int64_t offset) = 0;
    virtual std::int64_t position() const = 0;
    // The whole length when known, else -1.
    virtual std::int64_t size() const = 0;
};

// FFmpeg reports damaged input on standard error; our callers get the failure itself instead. Idempotent.
void quietLibraryLog();
// An FFmpeg error code as text.
std::string describeError(int code);

class AudioDecoder {
public:
    // Opens a file, or a byte source, and decodes its first frame, so a file that merely looks like audio is
    // refused here. None, with a reason in `error`, for what is not audio of a kind we read.
    static std::unique_ptr<AudioDecoder> open(const std::string& path, std::string* error);
    static std::unique_ptr<AudioDecoder> open(std::shared_ptr<ByteSource> source, std::string* error);
    ~AudioDecoder();

    // Seconds; 0 when the container does not say.
    double duration() const { return duration_; }

    enum class Status { Ok, End, Failed };
    // Appends up to `maxFrames` frames to `out`. Ok with at least one frame; End when nothing is left; Failed
    // when the data went bad (what decoded before stays valid).
    Status read(std::vector<std::int16_t>& out, std::size_t maxFrames);
    // Moves to `seconds` from the start, counted as a read from the start counts them: the next read
    // delivers the sound from there, decoded as if played through. False when the container cannot move.
    bool seek(double seconds);
    const std::string& failure() const { return failure_; }

    struct Private;

private:
    AudioDecoder();
    // Takes the result of opening the input; reads the stream's facts and decodes the first frame.
    static std::unique_ptr<AudioDecoder> finishOpening(std::unique_ptr<AudioDecoder> decoder, int status,
                                                       std::string* error);
    bool start(std::string* error);
    Status decodeMore();
    // Sets the resampler up for the frame's layout, sample format and rate, unless it already is.
    bool setUpResamplerFor(const AVFrame& frame);
    // Appends the frame's sound from its sample `skip` on (no frame: what the resampler still holds) to
    // `pending_`.
    bool convertInto(const AVFrame* frame, int skip);
    // How many of the frame's first samples lie before where a seek delivers from (all of them: the frame is
    // dropped whole); follows the frames' times.
    int samplesBeforeDelivery(const AVFrame& frame);

    std::unique_ptr<Private> d_;
    double duration_ = 0;
    std::vector<std::int16_t> pending_;  // decoded frames not yet handed out
    std::size_t pendingOffset_ = 0;      // in samples
    bool ended_ = false;
    std::string failure_;
};

}  // namespace media::detail
