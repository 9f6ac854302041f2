/*
 * Encodes interleaved 16-bit stereo at 44.1 kHz into the container and codec that a four-character
 * format id selects, writing to a temporary file that finish() syncs and renames. open() builds
 * the chain in a fixed order: output context, codec context, stream, a resampler from the fixed
 * input to the codec's layout, format and rate, a sample FIFO, a frame and a packet, then the file
 * and its header. write() resamples each batch into the FIFO, and encode() cuts the FIFO into
 * codec-sized frames, stamps them with a running sample count and writes out the packets. After
 * finish() or abandon() the encoder is closed, and write() and finish() return false.
 */
#include "Media/AudioEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "Foundation/UniqueHandle.h"
#include "Media/AudioDecoder.h"
#include "Media/LibraryHandles.h"

namespace media::detail {

namespace {

// Packs four characters big-endian with the first one highest, so "aac " gives 0x61616320, the way
// a four-character code is held as one 32-bit value.
constexpr std::uint32_t fourCC(const char (&code)[5]) {
    return static_cast<std::uint32_t>(code[0]) << 24 | static_cast<std::uint32_t>(code[1]) << 16 |
           static_cast<std::uint32_t>(code[2]) << 8 | static_cast<std::uint32_t>(code[3]);
}

// Pairs a container, named as FFmpeg names an output format, with the codec to put in it.
struct Choice {
    const char* container;
    AVCodecID codec;
};

// Container and codec from the format id. Linear PCM picks the sample layout from depth, float and order.
bool choose(const EncoderSettings& settings, Choice& choice) {
    switch (settings.formatID) {
        case fourCC("aac "):
            choice = {"mp4", AV_CODEC_ID_AAC};
            return true;
        case fourCC("alac"):
            choice = {"ipod", AV_CODEC_ID_ALAC};
            return true;
        case fourCC("ima4"):
            choice = {"caf", AV_CODEC_ID_ADPCM_IMA_QT};
            return true;
        case fourCC("ulaw"):
            choice = {"wav", AV_CODEC_ID_PCM_MULAW};
            return true;
        // Big-endian selects AIFF, otherwise WAV. Float is 64-bit only at depth 64 and 32-bit at
        // any other depth. Integer depths other than 8, 24 and 32 fall to signed 16-bit, so depth
        // 20 writes 16-bit.
        case fourCC("lpcm"): {
            const bool big = settings.isBigEndian;
            choice.container = big ? "aiff" : "wav";
            if (settings.isFloat) {
                choice.codec = settings.bitDepth == 64
                                   ? (big ? AV_CODEC_ID_PCM_F64BE : AV_CODEC_ID_PCM_F64LE)
                                   : (big ? AV_CODEC_ID_PCM_F32BE : AV_CODEC_ID_PCM_F32LE);
            } else if (settings.bitDepth == 8) {
                // 8-bit PCM is unsigned and single-byte, so the byte-order flag plays no part
                // here.
                choice.codec = AV_CODEC_ID_PCM_U8;
            } else if (settings.bitDepth == 24) {
                choice.codec = big ? AV_CODEC_ID_PCM_S24BE : AV_CODEC_ID_PCM_S24LE;
            } else if (settings.bitDepth == 32) {
                choice.codec = big ? AV_CODEC_ID_PCM_S32BE : AV_CODEC_ID_PCM_S32LE;
            } else {
                choice.codec = big ? AV_CODEC_ID_PCM_S16BE : AV_CODEC_ID_PCM_S16LE;
            }
            return true;
        }
        // Any other id, including the default 0, is refused, and open() reports it as unsupported.
        default:
            return false;
    }
}

// Whether what was written to `path` (a file, or with O_DIRECTORY a folder's entries) reached the disk.
bool flushToDisk(const std::string& path, int flags = 0) {
    // An empty path, which parent_path() gives for a bare file name, stands for the current
    // directory.
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

// An output context owns the file it writes to once opened.
void freeOutput(AVFormatContext* format) {
    // avformat_free_context does not close the output's I/O, so it is closed first; avio_closep
    // also sets pb to null.
    if (format->pb) {
        avio_closep(&format->pb);
    }
    avformat_free_context(format);
}

}  // namespace

// State shared by open(), write(), encode() and finish(). pts is the number of samples already
// handed to the codec and stamps the next frame.
struct AudioEncoder::Private {
    std::string temporaryPath;
    ns::UniqueHandle<AVFormatContext, freeOutput> format;
    CodecContextHandle codec;
    AVStream* stream = nullptr;  // owned by `format`
    ResamplerHandle resampler;
    ns::UniqueHandle<AVAudioFifo, av_audio_fifo_free> fifo;
    FrameHandle frame;
    PacketHandle packet;
    std::int64_t pts = 0;
    bool headerWritten = false;
    // Set by finish() and abandon(). It stops write() and finish() and keeps the destructor from
    // running abandon() a second time.
    bool closed = false;
};

AudioEncoder::AudioEncoder() : d_(std::make_unique<Private>()) {
    quietLibraryLog();
}

AudioEncoder::~AudioEncoder() {
    // An encoder that is dropped without finish() leaves no temporary file behind.
    if (!d_->closed) {
        abandon();
    }
}

std::unique_ptr<AudioEncoder> AudioEncoder::open(const EncoderSettings& settings,
                                                 const std::string& temporaryPath, std::string* error) {
    // Stores the reason only when the caller passed somewhere to put it.
    auto fail = [&](const std::string& why) -> std::unique_ptr<AudioEncoder> {
        if (error) {
            *error = why;
        }
        return nullptr;
    };
    Choice choice{};
    if (!choose(settings, choice)) {
        return fail("unsupported audio format");
    }
    const AVCodec* codec = avcodec_find_encoder(choice.codec);
    if (!codec) {
        return fail("no encoder for the audio format");
    }
    // From here on, every early return destroys the encoder, and its destructor runs abandon().
    std::unique_ptr<AudioEncoder> encoder(new AudioEncoder);
    Private& d = *encoder->d_;
    d.temporaryPath = temporaryPath;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, choice.container, nullptr) < 0) {
        return fail("no container for the audio format");
    }
    d.format.reset(format);
    d.codec.reset(avcodec_alloc_context3(codec));
    if (!d.codec) {
        return fail("out of memory");
    }
    // A rate of 0 or less falls back to 44100. Any channel count other than 1 gets the default
    // stereo layout.
    d.codec->sample_rate = settings.sampleRate > 0 ? settings.sampleRate : kSampleRate;
    av_channel_layout_default(&d.codec->ch_layout, settings.channels == 1 ? 1 : 2);
    // Uses the first sample format the encoder lists, or 16-bit when it lists none.
    d.codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    if (settings.bitRate > 0) {
        d.codec->bit_rate = settings.bitRate;
    }
    // The time base is one sample, so pts counts samples: the frame after two 1024-sample frames
    // gets pts 2048.
    d.codec->time_base = {1, d.codec->sample_rate};
    // Containers with this flag want the codec's setup data in the header, and the flag asks the
    // encoder to produce that data when it opens.
    if (d.format->oformat->flags & AVFMT_GLOBALHEADER) {
        d.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (const int status = avcodec_open2(d.codec.get(), codec, nullptr); status < 0) {
        return fail("the encoder refused the settings: " + describeError(status));
    }
    // The stream copies its parameters from the opened codec, so this must follow avcodec_open2.
    d.stream = avformat_new_stream(d.format.get(), nullptr);
    avcodec_parameters_from_context(d.stream->codecpar, d.codec.get());
    d.stream->time_base = d.codec->time_base;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* resampler = nullptr;
    // Converts from the fixed input of stereo s16 at 44.1 kHz to the codec's layout, format and
    // rate. This includes a rate change when the settings ask for one.
    const int made =
        swr_alloc_set_opts2(&resampler, &d.codec->ch_layout, d.codec->sample_fmt, d.codec->sample_rate,
                            &stereo, AV_SAMPLE_FMT_S16, kSampleRate, 0, nullptr);
    d.resampler.reset(resampler);
    if (made < 0 || swr_init(d.resampler.get()) < 0) {
        return fail("the input cannot be converted");
    }
    // 4096 samples is only the starting capacity; writes to the FIFO enlarge it as needed.
    d.fifo.reset(av_audio_fifo_alloc(d.codec->sample_fmt, d.codec->ch_layout.nb_channels, 4096));
    d.frame.reset(av_frame_alloc());
    d.packet.reset(av_packet_alloc());
    if (!d.fifo || !d.frame || !d.packet) {
        return fail("out of memory");
    }
    if (const int status = avio_open(&d.format->pb, temporaryPath.c_str(), AVIO_FLAG_WRITE); status < 0) {
        return fail("the file cannot be written: " + describeError(status));
    }
    if (const int status = avformat_write_header(d.format.get(), nullptr); status < 0) {
        // The file is already open here, so abandon() closes it and removes the partial file
        // before the failure is returned.
        encoder->abandon();
        return fail("the file cannot be started: " + describeError(status));
    }
    d.headerWritten = true;
    return encoder;
}

long AudioEncoder::bitRate() const {
    return static_cast<long>(d_->codec->bit_rate);
}
int AudioEncoder::sampleRate() const {
    return d_->codec->sample_rate;
}
int AudioEncoder::channels() const {
    return d_->codec->ch_layout.nb_channels;
}

// `count` is in frames of two interleaved samples. The result is false once the encoder is closed,
// or when conversion, queueing or encoding fails.
bool AudioEncoder::write(const std::int16_t* frames, std::size_t count) {
    Private& d = *d_;
    if (d.closed) {
        return false;
    }
    // Gives an upper bound covering this input plus what the resampler still holds. For example,
    // 441 frames at 44.1 kHz come to about 480 at 48 kHz.
    const int outCount = swr_get_out_samples(d.resampler.get(), static_cast<int>(count));
    std::uint8_t** converted = nullptr;
    // At least one sample, so that a zero count still allocates. The buffer covers every plane of
    // the codec's sample format.
    if (av_samples_alloc_array_and_samples(&converted, nullptr, d.codec->ch_layout.nb_channels,
                                           std::max(outCount, 1), d.codec->sample_fmt, 0) < 0) {
        return false;
    }
    const auto* in = reinterpret_cast<const std::uint8_t*>(frames);
    // The resampler may produce fewer than outCount samples; only the `made` samples it actually
    // produced enter the FIFO.
    const int made = swr_convert(d.resampler.get(), converted, outCount, &in, static_cast<int>(count));
    bool ok = made >= 0 && av_audio_fifo_write(d.fifo.get(), reinterpret_cast<void**>(converted), made) >= 0;
    // av_samples_alloc_array_and_samples allocated both the sample data and the array of plane
    // pointers, so both are freed.
    av_freep(&converted[0]);
    av_freep(&converted);
    // Only whole frames are encoded here; a partial frame stays queued until more sound arrives or
    // finish() flushes it.
    return ok && encode(false);
}

bool AudioEncoder::encode(bool flush) {
    Private& d = *d_;
    // The codec's frame size, or 1024 when the codec leaves it 0.
    const int frameSize = d.codec->frame_size > 0 ? d.codec->frame_size : 1024;
    // Takes every packet the codec has ready. EAGAIN (it needs more input) and EOF (it is fully
    // flushed) both end the loop as success.
    auto drain = [&]() {
        while (true) {
            const int status = avcodec_receive_packet(d.codec.get(), d.packet.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) {
                return true;
            }
            if (status < 0) {
                return false;
            }
            // Packets carry times in the codec's time base, while avformat_write_header may have
            // changed the stream's time base, hence the rescale.
            av_packet_rescale_ts(d.packet.get(), d.codec->time_base, d.stream->time_base);
            d.packet->stream_index = d.stream->index;
            if (av_interleaved_write_frame(d.format.get(), d.packet.get()) < 0) {
                return false;
            }
        }
    };
    // Without flush only full frames are sent. For example, with 2500 samples queued and a frame
    // size of 1024, two frames go now and 452 samples stay. A flush sends those 452 as a last
    // frame.
    while (av_audio_fifo_size(d.fifo.get()) >= frameSize || (flush && av_audio_fifo_size(d.fifo.get()) > 0)) {
        const int take = std::min(frameSize, av_audio_fifo_size(d.fifo.get()));
        // A codec of fixed frame size takes a short last frame only when it says so; else it is padded.
        const bool variable = d.codec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        // A fixed-size codec gets a full frame whose tail is silence: 452 samples taken into a
        // 1024-sample frame leave 572 samples of zeros.
        const int size = d.codec->frame_size > 0 && !variable ? frameSize : take;
        d.frame->nb_samples = size;
        d.frame->format = d.codec->sample_fmt;
        d.frame->sample_rate = d.codec->sample_rate;
        av_channel_layout_copy(&d.frame->ch_layout, &d.codec->ch_layout);
        if (av_frame_get_buffer(d.frame.get(), 0) < 0) {
            return false;
        }
        // Writes silence first, so any padding past `take` is zero rather than whatever the buffer
        // held.
        av_samples_set_silence(d.frame->data, 0, size, d.codec->ch_layout.nb_channels, d.codec->sample_fmt);
        av_audio_fifo_read(d.fifo.get(), reinterpret_cast<void**>(d.frame->data), take);
        d.frame->pts = d.pts;
        // pts advances by the real samples, not by the padded size.
        d.pts += take;
        const int sent = avcodec_send_frame(d.codec.get(), d.frame.get());
        // After sending, the frame's buffer is released so that the next pass can allocate afresh.
        av_frame_unref(d.frame.get());
        if (sent < 0 || !drain()) {
            return false;
        }
    }
    if (flush) {
        // A null frame puts the codec into draining, and drain() then runs until EOF.
        avcodec_send_frame(d.codec.get(), nullptr);
        return drain();
    }
    return true;
}

// Returns true only when the file is complete, on the disk and renamed. On any failure the
// temporary file is removed and nothing is placed at `path`.
bool AudioEncoder::finish(const std::string& path) {
    Private& d = *d_;
    if (d.closed) {
        return false;
    }
    // The trailer is written only after the flush, once the last packets are out.
    bool ok = encode(true) && av_write_trailer(d.format.get()) >= 0;
    // The file is closed even when encoding failed, and a failed close also fails the result.
    ok = avio_closep(&d.format->pb) >= 0 && ok;
    d.closed = true;
    // On the disk before it takes its name, as every file the app writes: a crash just after the rename
    // leaves the whole recording or none, never a named file with nothing in it.
    ok = ok && flushToDisk(d.temporaryPath);
    std::error_code error;
    if (ok) {
        std::filesystem::rename(d.temporaryPath, path, error);
    }
    // A failed rename ends here too. The same error_code then receives remove()'s outcome, which
    // is not checked.
    if (!ok || error) {
        std::filesystem::remove(d.temporaryPath, error);
        return false;
    }
    // Best effort: makes the rename itself durable.
    flushToDisk(std::filesystem::path(path).parent_path().string(), O_DIRECTORY);
    return true;
}

// Closes the output without a trailer and deletes the temporary file. The error_code form keeps an
// already missing file from throwing.
void AudioEncoder::abandon() {
    Private& d = *d_;
    // `format` is still empty when open() failed before allocating it.
    if (d.format.get() && d.format->pb) {
        avio_closep(&d.format->pb);
    }
    d.closed = true;
    std::error_code error;
    std::filesystem::remove(d.temporaryPath, error);
}

}  // namespace media::detail
