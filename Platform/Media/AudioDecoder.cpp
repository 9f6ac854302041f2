#include "Media/AudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <mutex>

namespace media::detail {

namespace {

// The containers we read. Anything else (playlists and concatenations that would open further files or
// addresses, images, raw guesses) is refused before it is parsed.
constexpr const char* kFormats = "mp3,mov,mp4,m4a,3gp,3g2,mj2,wav,ogg,aac,caf";
constexpr int kIOBufferSize = 32 * 1024;

int readSource(void* opaque, std::uint8_t* buffer, int size) {
    auto* source = static_cast<ByteSource*>(opaque);
    const long got = source->read(buffer, static_cast<std::size_t>(size));
    if (got < 0) {
        return AVERROR(EIO);
    }
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t seekSource(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<ByteSource*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        return source->size() >= 0 ? source->size() : AVERROR(ENOSYS);
    }
    std::int64_t target = offset;
    if (whence == SEEK_CUR) {
        target += source->position();
    } else if (whence == SEEK_END) {
        if (source->size() < 0) {
            return AVERROR(ENOSYS);
        }
        target += source->size();
    }
    return source->seekTo(target) ? target : AVERROR(EINVAL);
}

}  // namespace

std::string describeError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void quietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

struct AudioDecoder::Private {
    std::shared_ptr<ByteSource> source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool drained = false;  // the decoder has been told the input ended

    ~Private() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

AudioDecoder::AudioDecoder() : d_(std::make_unique<Private>()) {
    quietLibraryLog();
}

AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& path, std::string* error) {
    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    decoder->d_->format = avformat_alloc_context();
    const int status = avformat_open_input(&decoder->d_->format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    return finishOpening(std::move(decoder), status, error);
}

std::unique_ptr<AudioDecoder> AudioDecoder::finishOpening(std::unique_ptr<AudioDecoder> decoder, int status,
                                                          std::string* error) {
    if (status < 0) {
        if (error) {
            *error = describeError(status);
        }
        return nullptr;
    }
    if (!decoder->start(error)) {
        return nullptr;
    }
    return decoder;
}

std::unique_ptr<AudioDecoder> AudioDecoder::open(std::shared_ptr<ByteSource> source, std::string* error) {
    std::unique_ptr<AudioDecoder> decoder(new AudioDecoder);
    Private& d = *decoder->d_;
    d.source = std::move(source);
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIOBufferSize));
    d.io = avio_alloc_context(buffer, kIOBufferSize, 0, d.source.get(), readSource, nullptr, seekSource);
    d.format = avformat_alloc_context();
    d.format->pb = d.io;
    d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "", 0);
    const int status = avformat_open_input(&d.format, nullptr, nullptr, &options);
    av_dict_free(&options);
    return finishOpening(std::move(decoder), status, error);
}

bool AudioDecoder::start(std::string* error) {
    Private& d = *d_;
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (avformat_find_stream_info(d.format, nullptr) < 0) {
        return fail("no stream information");
    }
    const AVCodec* codec = nullptr;
    d.stream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d.stream < 0 || !codec) {
        return fail("no audio stream");
    }
    AVStream* stream = d.format->streams[d.stream];
    d.codec = avcodec_alloc_context3(codec);
    if (!d.codec || avcodec_parameters_to_context(d.codec, stream->codecpar) < 0 ||
        avcodec_open2(d.codec, codec, nullptr) < 0) {
        return fail("the audio cannot be decoded");
    }
    if (d.codec->sample_rate <= 0 || d.codec->ch_layout.nb_channels <= 0) {
        return fail("the audio has no sample rate or channels");
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&d.resampler, &stereo, AV_SAMPLE_FMT_S16, kSampleRate, &d.codec->ch_layout,
                            d.codec->sample_fmt, d.codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(d.resampler) < 0) {
        return fail("the audio cannot be converted");
    }
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        duration_ = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    } else if (d.format->duration != AV_NOPTS_VALUE && d.format->duration > 0) {
        duration_ = static_cast<double>(d.format->duration) / AV_TIME_BASE;
    }
    // Something that parses as a container yet yields no sound (a web page taken for MP3) is refused now.
    if (decodeMore() != Status::Ok) {
        return fail(failure_.empty() ? "no audio could be decoded" : failure_);
    }
    return true;
}

AudioDecoder::Status AudioDecoder::decodeMore() {
    Private& d = *d_;
    while (true) {
        const int received = avcodec_receive_frame(d.codec, d.frame);
        if (received == 0) {
            const int outCount = swr_get_out_samples(d.resampler, d.frame->nb_samples);
            const std::size_t base = pending_.size();
            pending_.resize(base + static_cast<std::size_t>(outCount) * kChannels);
            std::uint8_t* out[] = {reinterpret_cast<std::uint8_t*>(pending_.data() + base)};
            const int converted =
                swr_convert(d.resampler, out, outCount,
                            const_cast<const std::uint8_t**>(d.frame->extended_data), d.frame->nb_samples);
            av_frame_unref(d.frame);
            pending_.resize(base + static_cast<std::size_t>(std::max(converted, 0)) * kChannels);
            if (converted > 0) {
                return Status::Ok;
            }
            continue;
        }
        if (received == AVERROR_EOF) {
            // What the resampler still holds.
            const int outCount = swr_get_out_samples(d.resampler, 0);
            if (outCount > 0) {
                const std::size_t base = pending_.size();
                pending_.resize(base + static_cast<std::size_t>(outCount) * kChannels);
                std::uint8_t* out[] = {reinterpret_cast<std::uint8_t*>(pending_.data() + base)};
                const int converted = swr_convert(d.resampler, out, outCount, nullptr, 0);
                pending_.resize(base + static_cast<std::size_t>(std::max(converted, 0)) * kChannels);
                if (converted > 0) {
                    return Status::Ok;
                }
            }
            return Status::End;
        }
        if (received != AVERROR(EAGAIN)) {
            failure_ = describeError(received);
            return Status::Failed;
        }
        if (d.drained) {
            return Status::End;
        }
        const int status = av_read_frame(d.format, d.packet);
        if (status == AVERROR_EOF) {
            d.drained = true;
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (status < 0) {
            failure_ = describeError(status);
            return Status::Failed;
        }
        if (d.packet->stream_index == d.stream && (d.packet->flags & AV_PKT_FLAG_CORRUPT)) {
            // The container knows this packet is broken (a file cut short inside its data).
            av_packet_unref(d.packet);
            failure_ = "the audio data is damaged";
            return Status::Failed;
        }
        if (d.packet->stream_index == d.stream) {
            const int sent = avcodec_send_packet(d.codec, d.packet);
            // A damaged packet is skipped as players do; the stream as a whole fails only when nothing after
            // it decodes either (the read above then ends or fails).
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(d.packet);
                failure_ = describeError(sent);
                return Status::Failed;
            }
        }
        av_packet_unref(d.packet);
    }
}

AudioDecoder::Status AudioDecoder::read(std::vector<std::int16_t>& out, std::size_t maxFrames) {
    std::size_t copied = 0;
    while (copied < maxFrames) {
        if (pendingOffset_ >= pending_.size()) {
            pending_.clear();
            pendingOffset_ = 0;
            if (ended_) {
                break;
            }
            const Status status = decodeMore();
            if (status != Status::Ok) {
                ended_ = true;
                if (status == Status::Failed && copied == 0) {
                    return Status::Failed;
                }
                if (status == Status::Failed) {
                    break;  // reported by the next read
                }
                continue;
            }
        }
        const std::size_t available = (pending_.size() - pendingOffset_) / kChannels;
        const std::size_t take = std::min(available, maxFrames - copied);
        out.insert(out.end(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingOffset_),
                   pending_.begin() + static_cast<std::ptrdiff_t>(pendingOffset_ + take * kChannels));
        pendingOffset_ += take * kChannels;
        copied += take;
    }
    if (copied > 0) {
        return Status::Ok;
    }
    return failure_.empty() ? Status::End : Status::Failed;
}

bool AudioDecoder::seek(double seconds) {
    Private& d = *d_;
    const auto target = static_cast<std::int64_t>(std::max(0.0, seconds) * AV_TIME_BASE);
    if (avformat_seek_file(d.format, -1, INT64_MIN, target, target, 0) < 0) {
        return false;
    }
    avcodec_flush_buffers(d.codec);
    swr_init(d.resampler);
    pending_.clear();
    pendingOffset_ = 0;
    ended_ = false;
    d.drained = false;
    failure_.clear();
    return true;
}

}  // namespace media::detail
