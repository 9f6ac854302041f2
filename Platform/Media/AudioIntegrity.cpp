#include "Media/AudioIntegrity.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Check.h"
#include "Foundation/Thread.h"
#include "Media/AudioDecoder.h"

namespace media {

namespace {

// What the decoded sound may fall short of the announced length: encoders pad and trim a few frames at
// either end, and a length reckoned from the bit rate is an estimate. An MP3 cut within this margin of its
// end is still caught by its frame chain (below).
constexpr double kShortfallSeconds = 0.1;
constexpr double kShortfallShare = 0.02;
constexpr std::size_t kFramesPerRead = 64 * 1024;

class MemorySource : public detail::ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    long read(std::uint8_t* buffer, std::size_t length) override {
        const std::size_t count = std::min(length, bytes_.size() - position_);
        if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return static_cast<long>(count);
    }
    bool seekTo(std::int64_t offset) override {
        if (offset < 0 || static_cast<std::size_t>(offset) > bytes_.size()) return false;
        position_ = static_cast<std::size_t>(offset);
        return true;
    }
    std::int64_t position() const override { return static_cast<std::int64_t>(position_); }
    std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// --- MPEG audio (MP3) cut inside its last frame. A stream without a header that counts its frames
// announces a length reckoned from its size, so a cut copy announces its own length and decodes to it; what
// still tells is the frame chain: each frame header gives the frame's length, and the last frame of a cut
// copy runs past the end of the bytes.

enum class Chain { Whole, Cut, Unknown };

// The length of the MPEG audio frame whose header starts at `p`, 0 for no valid header (or a free-format
// one, whose length the header does not give).
std::size_t mpegFrameLength(const std::uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    const int version = (p[1] >> 3) & 3;  // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrateIndex = (p[2] >> 4) & 0xF;
    const int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    static constexpr int kBitrates[5][14] = {
        {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
        {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
        {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
        {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 and 2.5 layer I
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 and 2.5 layers II, III
    };
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const long bitrate = kBitrates[table][bitrateIndex - 1] * 1000L;
    const long rate = kRates[rateIndex] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
    const long padding = (p[2] >> 1) & 1;
    if (layer == 3) return static_cast<std::size_t>((12 * bitrate / rate + padding) * 4);
    const long perFrame = (layer == 1 && !mpeg1) ? 72 : 144;
    return static_cast<std::size_t>(perFrame * bitrate / rate + padding);
}

Chain mpegFrameChain(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    // An ID3v2 tag in front: "ID3", version, flags, then its size in four 7-bit bytes (and a footer when
    // flagged).
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
        at = 10 + ((std::size_t(bytes[6] & 0x7F) << 21) | (std::size_t(bytes[7] & 0x7F) << 14) |
                   (std::size_t(bytes[8] & 0x7F) << 7) | std::size_t(bytes[9] & 0x7F));
        if (bytes[5] & 0x10) at += 10;
    }
    if (at + 4 > bytes.size() || mpegFrameLength(bytes.data() + at) == 0) return Chain::Unknown;
    while (at + 4 <= bytes.size()) {
        const std::size_t length = mpegFrameLength(bytes.data() + at);
        if (length == 0) {
            // What follows the frames: a tag is the end of a whole file; anything else, the chain is lost.
            const auto rest = bytes.subspan(at);
            auto startsWith = [&](std::string_view text) {
                return rest.size() >= text.size() && std::equal(text.begin(), text.end(), rest.begin());
            };
            return startsWith("TAG") || startsWith("APETAGEX") || startsWith("LYRICS") ? Chain::Whole
                                                                                       : Chain::Unknown;
        }
        if (at + length > bytes.size()) return Chain::Cut;
        at += length;
    }
    // The end of the bytes at a frame's end is whole; a few bytes more that start as a frame header does are
    // a frame cut off.
    if (at == bytes.size()) return Chain::Whole;
    return bytes[at] == 0xFF ? Chain::Cut : Chain::Unknown;
}

// --- WAV cut inside its data. The demuxer takes a data chunk that claims more than the file holds as running
// to the file's end, so the decoder finishes and announces the shorter length; the chunk's own size tells.
std::uint32_t littleEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

Chain wavDataChain(std::span<const std::uint8_t> bytes) {
    auto tagAt = [&](std::size_t at, std::string_view tag) {
        return at + tag.size() <= bytes.size() && std::equal(tag.begin(), tag.end(), bytes.begin() + at);
    };
    if (!tagAt(0, "RIFF") || !tagAt(8, "WAVE")) return Chain::Unknown;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = littleEndian32(bytes.data() + at + 4);
        if (tagAt(at, "data")) {
            // 0 and 0xFFFFFFFF: a writer that streamed the file and never knew its length.
            if (size == 0 || size == 0xFFFFFFFFu) return Chain::Unknown;
            return at + 8 + size > bytes.size() ? Chain::Cut : Chain::Whole;
        }
        at += 8 + size + (size & 1);  // chunks are padded to an even length
    }
    return Chain::Cut;  // the header announced a WAV, and its data never came
}

bool refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

}  // namespace

bool decodesToItsEnd(std::span<const std::uint8_t> bytes, std::string* why) {
    NS_DCHECK(!ns::isMainThread(), "the whole audio is decoded: never on main");
    std::string failure;
    auto decoder = detail::AudioDecoder::open(std::make_shared<MemorySource>(bytes), &failure);
    if (!decoder) return refuse(why, failure.empty() ? "no audio" : failure);

    std::vector<std::int16_t> frames;
    std::size_t decoded = 0;
    while (true) {
        frames.clear();
        const auto status = decoder->read(frames, kFramesPerRead);
        if (status == detail::AudioDecoder::Status::Failed) return refuse(why, decoder->failure());
        if (status == detail::AudioDecoder::Status::End) break;
        decoded += frames.size() / detail::kChannels;
    }
    if (mpegFrameChain(bytes) == Chain::Cut) return refuse(why, "the last MPEG audio frame is cut off");
    if (wavDataChain(bytes) == Chain::Cut)
        return refuse(why, "the WAV data ends before the size it declares");
    const double seconds = static_cast<double>(decoded) / detail::kSampleRate;
    const double announced = decoder->duration();
    if (announced > 0 && seconds < announced - kShortfallSeconds - announced * kShortfallShare) {
        return refuse(why, "the audio ends at " + std::to_string(seconds) + " s of " +
                               std::to_string(announced) + " s");
    }
    return true;
}

}  // namespace media
