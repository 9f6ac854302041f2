#include <cstdint>
#include <random>
#include <utility>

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
    AudioDecoder::Status last;
    EXPECT_NEAR(static_cast<double>(decodeAll(*huge, &last)) / kSampleRate, 1.0, 0.06);
    EXPECT_EQ(last, AudioDecoder::Status::End) << huge->failure();
    // Cut inside a sample: the whole samples before the cut are the last of it.
    wav.resize(wav.size() - 3);
    mediatest::writeFile(dir.file("cut.wav"), wav);
    auto cut = AudioDecoder::open(dir.file("cut.wav"), nullptr);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(static_cast<double>(decodeAll(*cut, &last)) / kSampleRate, 1.0, 0.06);
    EXPECT_EQ(last, AudioDecoder::Status::End) << cut->failure();
}

// Two files joined end to end: the second half has another channel layout or rate than the first. Each half
// keeps its own length and the stream ends cleanly, read straight through or after a seek into either half.
TEST(AudioDecoderTest, FollowsALayoutOrRateThatChangesMidStream) {
    const auto framesOf = [](const std::string& name) {
        auto decoder = AudioDecoder::open(mediatest::fixture(name), nullptr);
        return decoder ? decodeAll(*decoder) : 0;
    };
    const std::size_t stereo = framesOf("joined-part-stereo.mp3");
    for (const auto& [name, second] : {std::pair{"stereo-then-mono.mp3", "joined-part-mono.mp3"},
                                       std::pair{"44k-then-22k.mp3", "joined-part-22k.mp3"}}) {
        SCOPED_TRACE(name);
        std::string error;
        auto decoder = AudioDecoder::open(mediatest::fixture(name), &error);
        ASSERT_TRUE(decoder) << error;
        AudioDecoder::Status last;
        const std::size_t frames = decodeAll(*decoder, &last);
        // The encoder's padding around each second is in the halves too.
        EXPECT_NEAR(static_cast<double>(frames) / kSampleRate,
                    static_cast<double>(stereo + framesOf(second)) / kSampleRate, 0.03);
        EXPECT_NEAR(static_cast<double>(frames) / kSampleRate, 2.0, 0.15);
        EXPECT_EQ(last, AudioDecoder::Status::End) << decoder->failure();
        for (const double at : {1.5, 0.5}) {
            ASSERT_TRUE(decoder->seek(at));
            EXPECT_GT(decodeAll(*decoder, &last), 0u);
            EXPECT_EQ(last, AudioDecoder::Status::End) << decoder->failure();
        }
    }
}

// A header with a rate of a few hertz makes every packet of samples ask for minutes of output: refused,
// rather than sizing the output from it.
TEST(AudioDecoderTest, RefusesFramesThatWouldNeedMoreThanASecondOfOutput) {
    testing_support::TempDir dir;
    std::string wav = mediatest::readFile(mediatest::fixture("tone-1s.wav"));
    const std::size_t format = wav.find("fmt ");
    ASSERT_NE(format, std::string::npos);
    // The sample rate and the byte rate, little-endian, after the chunk size, format tag and channels.
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            wav[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    put(format + 12, 8);
    put(format + 16, 8 * 4);
    wav.resize(wav.find("data") + 8 + 8192);
    mediatest::writeFile(dir.file("slow.wav"), wav);
    std::string error;
    auto decoder = AudioDecoder::open(dir.file("slow.wav"), &error);
    EXPECT_FALSE(decoder);
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
}

// Random damage to real files, a fixed number of seeded cases per container (the same cases on every
// machine and under every sanitizer): every one either opens and decodes to an end, from the start and after
// a seek, or is refused, never more sound than a few times the original, and never a crash (the sanitizer
// build watches).
TEST(AudioDecoderTest, SurvivesMutatedInput) {
    constexpr int kCasesPerContainer = 60;
    testing_support::TempDir dir;
    std::mt19937 random(20140101);
    const std::string path = dir.file("mutated");
    for (const char* name :
         {"tone-1s.mp3", "tone-1s.m4a", "tone-1s.wav", "tone-1s.ogg", "stereo-then-mono.mp3"}) {
        const std::string original = mediatest::readFile(mediatest::fixture(name));
        for (int i = 0; i < kCasesPerContainer; ++i) {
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
                EXPECT_LT(decodeAll(*decoder), static_cast<std::size_t>(10 * kSampleRate))
                    << name << " " << i;
                // A seek measures by the frames' times, which damage may have made anything.
                if (decoder->seek(0.5)) {
                    EXPECT_LT(decodeAll(*decoder), static_cast<std::size_t>(10 * kSampleRate))
                        << name << " " << i << " after a seek";
                }
            }
        }
    }
}

}  // namespace
