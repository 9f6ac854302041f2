/*
 * Implements the three sound sinks and picks one from the media settings. makeOutputSink makes a
 * WAV sink named by fileNameFor for "file", opens a non-blocking ALSA device for "alsa" and falls
 * back to the null sink when that fails, and gives the null sink otherwise. WavFileSink writes a
 * header with zero length, appends samples, then at finish rewrites the header and renames its
 * ".part" file into place. AlsaSink writes what the device takes now and drops pending sound at
 * finish.
 */
#include "Media/AudioSink.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Foundation/Log.h"
#include "Foundation/Sandbox.h"
#include "Foundation/UniqueHandle.h"
#include "Media/AudioDecoder.h"
#include "Media/MediaSettings.h"

namespace media::detail {

namespace {

class NullSink : public AudioSink {
public:
    void write(const std::int16_t*, std::size_t) override {}
};

// Least significant byte first; for example, value 0x1234 with 2 bytes writes 0x34 and then 0x12.
void putLE(std::FILE* file, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xff), file);
    }
}

// A canonical 44-byte header; the two lengths are written again when the file is complete.
void writeWavHeader(std::FILE* file, std::uint32_t dataBytes) {
    // Seeking to the start lets the same function write the placeholder at open and the final
    // header at finish, overwriting the same 44 bytes.
    std::fseek(file, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, file);
    // The RIFF size counts everything after its first 8 bytes: the 36 remaining header bytes plus
    // the data.
    putLE(file, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, file);
    putLE(file, 16, 4);
    putLE(file, 1, 2);  // linear PCM
    putLE(file, kChannels, 2);
    putLE(file, kSampleRate, 4);
    // Byte rate; with 44100 Hz and 2 channels of 2 bytes this is 176400.
    putLE(file, kSampleRate * kChannels * 2, 4);
    putLE(file, kChannels * 2, 2);
    putLE(file, 16, 2);
    std::fwrite("data", 1, 4, file);
    putLE(file, dataBytes, 4);
}

class WavFileSink : public AudioSink {
public:
    // Sound goes to path + ".part", so nothing appears under the final name until finish renames
    // it.
    explicit WavFileSink(std::string path) : path_(std::move(path)), temporary_(path_ + ".part") {
        file_ = std::fopen(temporary_.c_str(), "wb");
        if (file_) {
            writeWavHeader(file_, 0);
        } else {
            ns::log("Audio output: cannot write " + temporary_);
        }
    }
    // finish sets file_ to null, so after an explicit finish this call does nothing.
    ~WavFileSink() override { finish(); }

    void write(const std::int16_t* frames, std::size_t count) override {
        if (!file_) {
            // A sink whose file could not be opened drops every write.
            return;
        }
        // WAV lengths are 32-bit: a file stops growing short of 4 GB rather than wrapping its header.
        const std::uint64_t bytes = static_cast<std::uint64_t>(count) * kChannels * 2;
        // A chunk that would pass the limit is refused whole, and the limit keeps 36 + dataBytes_
        // within 32 bits for the header.
        if (dataBytes_ + bytes > 0xFFFFFF00u) {
            return;
        }
        std::fwrite(frames, 2, count * kChannels, file_);  // little-endian host
        dataBytes_ += bytes;
    }

    void finish() override {
        if (!file_) {
            return;
        }
        // The cast cannot truncate because write capped dataBytes_ below 0xFFFFFF00.
        writeWavHeader(file_, static_cast<std::uint32_t>(dataBytes_));
        const bool written = std::fflush(file_) == 0;
        std::fclose(file_);
        file_ = nullptr;
        std::error_code error;
        if (written) {
            std::filesystem::rename(temporary_, path_, error);
        }
        if (!written || error) {
            // A file that failed to flush or to be renamed is deleted, leaving no output file at
            // all.
            std::filesystem::remove(temporary_, error);
        }
    }

private:
    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    std::uint64_t dataBytes_ = 0;
};

using PlaybackDevice = ns::UniqueHandle<snd_pcm_t, snd_pcm_close>;

class AlsaSink : public AudioSink {
public:
    explicit AlsaSink(PlaybackDevice pcm) : pcm_(std::move(pcm)) {}

    // Written without blocking: the run loop's clock paces playback, and what the device cannot take now is
    // dropped rather than stalling main.
    void write(const std::int16_t* frames, std::size_t count) override {
        while (count > 0) {
            // count is in frames, and the return value is the number of frames the device took.
            snd_pcm_sframes_t written = snd_pcm_writei(pcm_.get(), frames, count);
            if (written == -EAGAIN) {
                // The device buffer is full: the rest of this chunk is dropped.
                return;
            }
            if (written < 0) {
                // Any other error goes to snd_pcm_recover; if it recovers, the same frames are
                // retried, otherwise the rest is dropped.
                if (snd_pcm_recover(pcm_.get(), static_cast<int>(written), 1) < 0) {
                    return;
                }
                continue;
            }
            // frames points at samples, so it advances by frames written times channels.
            frames += written * kChannels;
            count -= static_cast<std::size_t>(written);
        }
    }

    // Discards what is still queued instead of draining; the device stays open until the sink is
    // destroyed.
    void finish() override { snd_pcm_drop(pcm_.get()); }

private:
    PlaybackDevice pcm_;
};

std::string fileNameFor(const std::string& itemName) {
    // Atomic, so calls from any thread each get their own prefix.
    static std::atomic<int> sequence{0};
    // For example "song v2.mp3" gives the stem "song v2", then "song_v2", and on the first call
    // "001-song_v2.wav".
    std::string base = std::filesystem::path(itemName).stem().string();
    for (char& c : base) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') {
            c = '_';
        }
    }
    char prefix[16];
    // %03d pads to three digits; past 999 the prefix grows, and 16 bytes holds any int.
    std::snprintf(prefix, sizeof prefix, "%03d-", ++sequence);
    return prefix + (base.empty() ? std::string("audio") : base) + ".wav";
}

}  // namespace

std::unique_ptr<AudioSink> makeNullSink() {
    return std::make_unique<NullSink>();
}

std::unique_ptr<AudioSink> makeWavFileSink(const std::string& path) {
    return std::make_unique<WavFileSink>(path);
}

std::unique_ptr<AudioSink> makeAlsaSink(const std::string& device) {
    snd_pcm_t* opened = nullptr;
    // Opened non-blocking so that AlsaSink::write sees -EAGAIN rather than stalling when the
    // buffer is full.
    if (snd_pcm_open(&opened, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        return nullptr;
    }
    PlaybackDevice pcm(opened);
    // Half a second of device buffer: enough to ride over a late pass of the run loop.
    if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, kChannels,
                           kSampleRate, 1, 500000) < 0) {
        // The handle closes the device on this early return.
        return nullptr;
    }
    return std::make_unique<AlsaSink>(std::move(pcm));
}

std::unique_ptr<AudioSink> makeOutputSink(const std::string& itemName) {
    const MediaSettings& settings = mediaSettings();
    if (settings.output == "file") {
        std::string folder =
            settings.outputFolder.empty() ? ns::cachesDirectory() + "/AudioOutput" : settings.outputFolder;
        std::error_code error;
        // Errors are ignored here; a folder that could not be made shows as the WAV sink failing
        // to open its ".part" file, which it logs.
        std::filesystem::create_directories(folder, error);
        return makeWavFileSink(folder + "/" + fileNameFor(itemName));
    }
    if (settings.output == "alsa") {
        if (auto sink = makeAlsaSink(settings.outputDevice)) {
            return sink;
        }
        ns::log("Audio output: the device " + settings.outputDevice + " cannot be opened; playing silently");
    }
    // Reached for "null", for any unknown name, and after the ALSA device failed to open.
    return makeNullSink();
}

}  // namespace media::detail
