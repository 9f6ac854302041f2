#include <chrono>
#include <cstdint>
#include <random>

#include "Media/AudioDecoder.h"
#include "MediaTestSupport.h"

namespace {

using media::detail::AudioDecoder;
using media::detail::kChannels;
using media::detail::kSampleRate;

// Decodes everything; answers the frames and the last status.
std::size_t decodeAll(AudioDecoder& decoder, AudioDecoder::Status* last = nullptr) {
    std::vector<std::int16_t> out;
    std::size_t frames = 0;
    AudioDecoder::Status status;
    while ((status = decoder.read(out, 4096)) == AudioDecoder::Status::Ok) {
        frames += out.size() / kChannels;
        out.clear();
    }
    if (last) {
        *last = status;
    }
    return frames;
}

TEST(AudioDecoderTest, ReadsEachContainerAsStereoAt44100WithItsDuration) {
    for (const char* name : {"tone-1s.mp3", "tone-1s.m4a", "tone-1s.wav", "tone-1s.ogg"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto decoder = AudioDecoder::open(mediatest::fixture(name), &error);
        ASSERT_TRUE(decoder) << error;
        EXPECT_NEAR(decoder->duration(), 1.0, 0.06);
        AudioDecoder::Status last;
        // Encoders add a little padding at the start or end; a second of sound stays a second.
        EXPECT_NEAR(static_cast<double>(decodeAll(*decoder, &last)) / kSampleRate, 1.0, 0.06);
        EXPECT_EQ(last, AudioDecoder::Status::End);
    }
}

TEST(AudioDecoderTest, SeekMovesToThePositionAsked) {
    auto decoder = AudioDecoder::open(mediatest::fixture("tone-3s.mp3"), nullptr);
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->seek(2.0));
    EXPECT_NEAR(static_cast<double>(decodeAll(*decoder)) / kSampleRate, 1.0, 0.1);
}

TEST(AudioDecoderTest, RefusesWhatIsNotAudio) {
    testing_support::TempDir dir;
    const std::string mp3 = mediatest::readFile(mediatest::fixture("tone-1s.mp3"));
    mediatest::writeFile(dir.file("empty.mp3"), "");
    mediatest::writeFile(
        dir.file("page.mp3"),
        "<!DOCTYPE html><html><head><title>Not found</title></head><body>gone</body></html>\n");
    // A playlist would make the decoder open further files: refused before it is parsed.
    mediatest::writeFile(dir.file("list.m3u8"),
                         "#EXTM3U\n#EXTINF:1,\n" + mediatest::fixture("tone-1s.mp3") + "\n");
    mediatest::writeFile(dir.file("few-bytes.mp3"), mp3.substr(0, 40));
    for (const char* name : {"empty.mp3", "page.mp3", "list.m3u8", "few-bytes.mp3", "missing.mp3"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(AudioDecoder::open(dir.file(name), &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioDecoderTest, ContentDecidesNotTheFileName) {
    testing_support::TempDir dir;
    mediatest::writeFile(dir.file("song.txt"), mediatest::readFile(mediatest::fixture("tone-1s.mp3")));
    auto decoder = AudioDecoder::open(dir.file("song.txt"), nullptr);
    ASSERT_TRUE(decoder);
    EXPECT_NEAR(static_cast<double>(decodeAll(*decoder)) / kSampleRate, 1.0, 0.06);
}

TEST(AudioDecoderTest, TruncatedAndLyingFilesEndWithWhatTheyHold) {
    testing_support::TempDir dir;
    const std::string mp3 = mediatest::readFile(mediatest::fixture("tone-3s.mp3"));
    mediatest::writeFile(dir.file("half.mp3"), mp3.substr(0, mp3.size() / 2));
    // A WAV header announcing 4 GB of samples in front of one second of them.
    std::string wav = mediatest::readFile(mediatest::fixture("tone-1s.wav"));
    const std::size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    for (int i = 0; i < 4; ++i) {
        wav[4 + i] = static_cast<char>(0xff);
        wav[data + 4 + i] = static_cast<char>(0xff);
    }
    wav[data + 4] = static_cast<char>(0xf0);
    mediatest::writeFile(dir.file("huge.wav"), wav);

    auto half = AudioDecoder::open(dir.file("half.mp3"), nullptr);
    ASSERT_TRUE(half);
    EXPECT_NEAR(static_cast<double>(decodeAll(*half)) / kSampleRate, 1.5, 0.1);
    auto huge = AudioDecoder::open(dir.file("huge.wav"), nullptr);
    ASSERT_TRUE(huge);
    EXPECT_NEAR(static_cast<double>(decodeAll(*huge)) / kSampleRate, 1.0, 0.06);
}

// Random damage to real files, for a bounded time: every one either opens and decodes to an end or is
// refused, never more sound than a few times the original, and never a crash (the sanitizer build watches).
TEST(AudioDecoderTest, SurvivesMutatedInput) {
    testing_support::TempDir dir;
    std::mt19937 random(20140101);
    const std::string path = dir.file("mutated");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int runs = 0;
    for (const char* name : {"tone-1s.mp3", "tone-1s.m4a", "tone-1s.wav", "tone-1s.ogg"}) {
        const std::string original = mediatest::readFile(mediatest::fixture(name));
        for (int i = 0; i < 400 && std::chrono::steady_clock::now() < deadline; ++i, ++runs) {
            std::string bytes = original;
            const int changes = 1 + static_cast<int>(random() % 16);
            for (int c = 0; c < changes; ++c) {
                const std::size_t at = random() % bytes.size();
                switch (random() % 3) {
                    case 0:
                        bytes[at] = static_cast<char>(random());
                        break;
                    case 1:
                        bytes.erase(at, 1 + random() % 64);
                        break;
                    default:
                        bytes.insert(at, std::string(1 + random() % 64, static_cast<char>(random())));
                        break;
                }
            }
            if (random() % 4 == 0) {
                bytes.resize(random() % bytes.size());
            }
            mediatest::writeFile(path, bytes);
            if (auto decoder = AudioDecoder::open(path, nullptr)) {
                EXPECT_LT(decodeAll(*decoder), static_cast<std::size_t>(10 * kSampleRate)) << name;
            }
        }
    }
    EXPECT_GT(runs, 50);
}

}  // namespace
