/*
 * Supplies sound for recording as interleaved 16-bit stereo at 44.1 kHz from one of four sources:
 * silence, a sound file that loops, a script of level steps, or an ALSA capture device. Every
 * read() appends exactly `frames` frames of two samples to `out`, whatever the source manages.
 * makeInput() picks the source from the settings, and gives silence for an unknown source name or
 * a file or device that cannot be opened.
 */
#include "Media/AudioInput.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>

#include "Foundation/Log.h"
#include "Foundation/UniqueHandle.h"
#include "Media/AudioDecoder.h"

namespace media::detail {

namespace {

class SilentInput : public AudioInput {
public:
    void read(std::vector<std::int16_t>& out, std::size_t frames) override {
        out.insert(out.end(), frames * kChannels, 0);
    }
};

class FileInput : public AudioInput {
public:
    FileInput(std::string path, std::unique_ptr<AudioDecoder> decoder)
        : path_(std::move(path)), decoder_(std::move(decoder)) {}

    void read(std::vector<std::int16_t>& out, std::size_t frames) override {
        // The target size is in samples: 1000 frames appended to an empty vector means a size of
        // 2000.
        const std::size_t wanted = out.size() + frames * kChannels;
        int restarts = 0;
        while (out.size() < wanted) {
            // Asks only for the frames still missing, so a read never goes past `wanted`.
            const auto status = decoder_->read(out, (wanted - out.size()) / kChannels);
            if (status == AudioDecoder::Status::Ok) {
                continue;
            }
            // At the end the file starts again; one that yields nothing even then gives silence.
            if (++restarts > 1 || !decoder_->seek(0)) {
                // Filling up to `wanted` ends the loop.
                out.resize(wanted, 0);
            }
        }
    }

private:
    std::string path_;
    std::unique_ptr<AudioDecoder> decoder_;
};

// Each 10 ms step becomes 441 frames that meter at its levels: one sample at the peak, the rest of equal size
// and alternating sign, sized so the block's mean power is the average asked for.
class ScriptedInput : public AudioInput {
public:
    explicit ScriptedInput(std::vector<LevelStep> steps) : steps_(std::move(steps)) {}

    void read(std::vector<std::int16_t>& out, std::size_t frames) override {
        for (std::size_t i = 0; i < frames; ++i, ++frame_) {
            // frame_ counts frames across calls, so one step can span two reads. Past the last
            // step, the last step's levels hold.
            const std::size_t index = static_cast<std::size_t>(frame_ / kStepFrames);
            const LevelStep step = steps_.empty() ? LevelStep{} : steps_[std::min(index, steps_.size() - 1)];
            const double peak = amplitude(step.peakDecibels);
            const double average = std::min(amplitude(step.averageDecibels), peak);
            // Solves peak² + 440·rest² = 441·average² for rest, so the block's mean square is
            // average². When average equals peak, rest equals peak. A negative result is clamped
            // to 0.
            const double rest =
                std::sqrt(std::max(0.0, (kStepFrames * average * average - peak * peak) / (kStepFrames - 1)));
            const std::int64_t within = frame_ % kStepFrames;
            // The sign alternates with odd and even positions, so the block's rest averages out
            // near zero.
            const double value = within == 0 ? peak : (within % 2 ? -rest : rest);
            const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
            out.push_back(sample);
            out.push_back(sample);
        }
    }

private:
    // 441 frames, which is 10 ms at 44.1 kHz.
    static constexpr std::int64_t kStepFrames = kSampleRate / 100;
    static double amplitude(double decibels) {
        // 0 dB and above give full scale, 32767. -6 dB gives about 16422. -160 dB and below give
        // silence.
        return decibels <= -160 ? 0.0 : 32767.0 * std::pow(10.0, std::min(decibels, 0.0) / 20.0);
    }
    std::vector<LevelStep> steps_;
    std::int64_t frame_ = 0;
};

// A capture device read without blocking; what it has not caught yet is filled with silence, so recording
// keeps the clock's pace.
using CaptureDevice = ns::UniqueHandle<snd_pcm_t, snd_pcm_close>;

class AlsaInput : public AudioInput {
public:
    explicit AlsaInput(CaptureDevice pcm) : pcm_(std::move(pcm)) {}

    void read(std::vector<std::int16_t>& out, std::size_t frames) override {
        const std::size_t base = out.size();
        // Fills with silence first, and the device's frames overwrite it, so whatever is not
        // captured stays zero.
        out.resize(base + frames * kChannels, 0);
        std::size_t got = 0;
        while (got < frames) {
            const snd_pcm_sframes_t n =
                snd_pcm_readi(pcm_.get(), out.data() + base + got * kChannels, frames - got);
            // EAGAIN means the device has nothing more yet, and the read ends with silence for the
            // rest.
            if (n == -EAGAIN || n == 0) {
                break;
            }
            if (n < 0) {
                // snd_pcm_recover restarts after an overrun or suspend; when it cannot, the rest
                // of the block stays silent.
                if (snd_pcm_recover(pcm_.get(), static_cast<int>(n), 1) < 0) {
                    break;
                }
                continue;
            }
            got += static_cast<std::size_t>(n);
        }
    }

private:
    CaptureDevice pcm_;
};

std::unique_ptr<AudioInput> makeAlsaInput(const std::string& device) {
    snd_pcm_t* opened = nullptr;
    // Opened nonblocking so that read() never waits for the device.
    if (snd_pcm_open(&opened, device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) {
        return nullptr;
    }
    CaptureDevice pcm(opened);
    if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, kChannels,
                           kSampleRate, 1, 500000) < 0) {
        return nullptr;
    }
    // Started now, so capture is already running before the first read.
    snd_pcm_start(pcm.get());
    return std::make_unique<AlsaInput>(std::move(pcm));
}

}  // namespace

std::unique_ptr<AudioInput> makeFileInput(const std::string& path) {
    auto decoder = AudioDecoder::open(path, nullptr);
    if (!decoder) {
        return nullptr;
    }
    return std::make_unique<FileInput>(path, std::move(decoder));
}

std::unique_ptr<AudioInput> makeScriptedInput(std::vector<LevelStep> steps) {
    return std::make_unique<ScriptedInput>(std::move(steps));
}

std::unique_ptr<AudioInput> makeInput(const MediaSettings& settings) {
    if (settings.input == "file") {
        if (auto input = makeFileInput(settings.inputFile)) {
            return input;
        }
        ns::log("Audio input: " + settings.inputFile + " is not a sound file; recording silence");
    } else if (settings.input == "script") {
        return makeScriptedInput(settings.inputScript);
    } else if (settings.input == "alsa") {
        if (auto input = makeAlsaInput(settings.inputDevice)) {
            return input;
        }
        ns::log("Audio input: the device " + settings.inputDevice + " cannot be opened; recording silence");
    }
    return std::make_unique<SilentInput>();
}

}  // namespace media::detail
