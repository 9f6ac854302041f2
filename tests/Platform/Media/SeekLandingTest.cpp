// Where a seek lands: the sound delivered from the reported position is the file's sound at that position, in
// every container and with no silence put in front of it. The fixtures steps.* hold one known sound, a
// full-scale sine whose pitch rises 10 Hz at every whole second, as a CBR MP3 at 44.1 kHz, a VBR MP3 at
// 22.05 kHz mono, AAC, Vorbis and WAV.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "Media/AudioDecoder.h"
#include "Media/FilePlayer.h"
#include "MediaTestSupport.h"

namespace {

using media::detail::AudioDecoder;
using media::detail::kChannels;
using media::detail::kSampleRate;

const char* const kStepsFiles[] = {"steps-cbr.mp3", "steps-vbr.mp3", "steps.m4a", "steps.wav", "steps.ogg"};

// The sound every steps.* file holds, at `seconds` from its start.
double stepsSound(double seconds) {
    return std::sin(2 * std::numbers::pi * (200 + 10 * std::floor(seconds)) * seconds);
}

// How far off the file's sound at `at` a run of heard sound is.
struct Landing {
    double lagSeconds = 0;     // the heard sound is the file's at `at + lagSeconds`; below 0 it runs behind
    double match = 0;          // normalised correlation at that lag, 1 for the same sound
    double quietestStart = 0;  // the lowest RMS of the 5 ms pieces in the first 50 ms (0.44 or more here)
};

// The left channel of interleaved 16-bit stereo, as -1…1.
std::vector<double> leftChannel(const std::vector<std::int16_t>& frames, std::size_t from = 0) {
    std::vector<double> left;
    for (std::size_t i = from * kChannels; i + 1 < frames.size(); i += kChannels) {
        left.push_back(frames[i] / 32768.0);
    }
    return left;
}

// The lag, within ±0.15 s, at which `heard` best matches the steps from `at`. The correlation runs over
// 1.3 s, so the stretch holds a change of pitch well inside it: within one second the sine repeats every
// 0.1 s, and only a change tells those lags apart. Computed at half the rate (the pitches are far below a
// quarter of it), first over every 16th sample at every 8th lag, then over every 4th at every lag around the
// best of those.
Landing landingOf(const std::vector<double>& heard, double at) {
    constexpr double kWindow = 1.3;
    constexpr int kRate = kSampleRate / 2;
    constexpr int kMaxLag = kRate * 15 / 100;
    Landing landing;
    const auto count = static_cast<std::size_t>(kWindow * kRate);
    if (heard.size() < 2 * count) {
        return landing;
    }
    std::vector<double> sound(count);
    for (std::size_t n = 0; n < count; ++n) {
        sound[n] = heard[2 * n];
    }
    std::vector<double> expected(count + 2 * kMaxLag + 1);
    for (std::size_t j = 0; j < expected.size(); ++j) {
        expected[j] = stepsSound(at + (static_cast<double>(j) - kMaxLag) / kRate);
    }
    // Plain pointers: the sanitized build checks every indexed access, and this is most of the test's work.
    const auto matchAt = [&](int shift, std::size_t every) {
        const double* heardAt = sound.data();
        const double* expectedAt = expected.data() + shift;
        double product = 0;
        double heardEnergy = 0;
        double expectedEnergy = 0;
        for (std::size_t n = 0; n < count; n += every) {
            product += heardAt[n] * expectedAt[n];
            heardEnergy += heardAt[n] * heardAt[n];
            expectedEnergy += expectedAt[n] * expectedAt[n];
        }
        return product / std::sqrt(heardEnergy * expectedEnergy + 1e-12);
    };
    const auto bestBetween = [&](int first, int last, int step, std::size_t every) {
        int best = first;
        double bestMatch = -2;
        for (int shift = std::max(first, 0); shift <= std::min(last, 2 * kMaxLag); shift += step) {
            const double match = matchAt(shift, every);
            if (match > bestMatch) {
                bestMatch = match;
                best = shift;
            }
        }
        return std::pair{best, bestMatch};
    };
    // The coarse pass may pick a lag a period of the sine away from the best (a few milliseconds): the fine
    // one looks a little more than the longest period (5 ms) either side.
    const int coarse = bestBetween(0, 2 * kMaxLag, 8, 16).first;
    const auto [shift, match] = bestBetween(coarse - kRate / 160, coarse + kRate / 160, 1, 4);
    landing.lagSeconds = static_cast<double>(shift - kMaxLag) / kRate;
    landing.match = match;
    constexpr std::size_t kPiece = kSampleRate / 200;
    landing.quietestStart = 1;
    for (std::size_t start = 0; start + kPiece <= kSampleRate / 20; start += kPiece) {
        double energy = 0;
        for (std::size_t n = start; n < start + kPiece; ++n) {
            energy += heard[n] * heard[n];
        }
        landing.quietestStart = std::min(landing.quietestStart, std::sqrt(energy / kPiece));
    }
    return landing;
}

// The heard sound is the file's at the position, within 30 ms, with no silence in front.
void expectLandsOn(const std::vector<double>& heard, double at) {
    SCOPED_TRACE("at " + std::to_string(at));
    const Landing landing = landingOf(heard, at);
    EXPECT_GT(landing.match, 0.9) << "lag " << landing.lagSeconds;
    EXPECT_LE(std::abs(landing.lagSeconds), 0.03) << "match " << landing.match;
    // A decoder started cold on the new position is silent or ramped for its first frames.
    EXPECT_GT(landing.quietestStart, 0.3);
}

std::vector<std::int16_t> readFrames(AudioDecoder& decoder, double seconds) {
    std::vector<std::int16_t> out;
    const auto wanted = static_cast<std::size_t>(seconds * kSampleRate);
    while (out.size() / kChannels < wanted &&
           decoder.read(out, wanted - out.size() / kChannels) == AudioDecoder::Status::Ok) {
    }
    return out;
}

// Forward and back, mid-second, just after a change of pitch and just before one, and back to the start; the
// read from the start is held to the same measure.
TEST(SeekLandingTest, DecoderDeliversTheSoundAtThePositionAfterASeek) {
    for (const char* name : kStepsFiles) {
        SCOPED_TRACE(name);
        std::string error;
        auto decoder = AudioDecoder::open(mediatest::fixture(name), &error);
        ASSERT_TRUE(decoder) << error;
        expectLandsOn(leftChannel(readFrames(*decoder, 1.4)), 0);
        for (const double at : {16.004, 3.01, 26.02, 7.5, 12.97, 0.35, 21.999, 0.0}) {
            ASSERT_TRUE(decoder->seek(at));
            expectLandsOn(leftChannel(readFrames(*decoder, 1.4)), at);
        }
    }
}

// What a player lets be heard, written by the file sink: stretches played from the start and, after pauses,
// from positions forward and back. Each stretch of the written sound is the file's from where it started.
class SeekLandingPlayerTest : public mediatest::MediaTest {};

TEST_F(SeekLandingPlayerTest, HeardSoundAfterASeekIsTheFilesAtThatPosition) {
    settings.output = "file";
    applySettings();
    for (const char* name : kStepsFiles) {
        SCOPED_TRACE(name);
        const std::string folder = home.file(std::string("heard-") + name);
        settings.outputFolder = folder;
        applySettings();
        auto player =
            media::FilePlayer::initWithContentsOfURL(ns::URL::fileURLWithPath(mediatest::fixture(name)));
        ASSERT_TRUE(player);
        // Where each stretch starts in the written sound and in the file.
        std::vector<std::pair<std::size_t, double>> stretches;
        std::size_t written = 0;
        const auto playFrom = [&](double at) {
            player->setCurrentTime(at);
            stretches.emplace_back(written, at);
            player->play();
            ns::testing::advance(1.4);
            player->pause();
            // Played sound is written as it plays; a pause ends the stretch where the position stops.
            written += static_cast<std::size_t>(std::llround(player->currentTime() * kSampleRate)) -
                       static_cast<std::size_t>(at * kSampleRate);
        };
        playFrom(0);
        playFrom(19.01);
        playFrom(4.5);
        playFrom(9.98);
        player.reset();
        ASSERT_TRUE(decodingEnded());
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
        ASSERT_EQ(files.size(), 1u);
        std::string error;
        auto wav = AudioDecoder::open(files[0].string(), &error);
        ASSERT_TRUE(wav) << error;
        const std::vector<std::int16_t> frames = readFrames(*wav, 60);
        EXPECT_EQ(frames.size() / kChannels, written);
        for (const auto& [offset, at] : stretches) {
            expectLandsOn(leftChannel(frames, offset), at);
        }
    }
}

}  // namespace
