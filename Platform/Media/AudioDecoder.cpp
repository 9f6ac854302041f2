#include "Media/AudioDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>
#include <vector>

#include "Foundation/UniqueHandle.h"
#include "Media/FileSource.h"
#include "Media/LibraryHandles.h"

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

namespace {

// The input context and its custom reader are the decoder's alone; the handles it shares with the encoder are
// in LibraryHandles.h.
void closeInput(AVFormatContext* format) {
    avformat_close_input(&format);
}
// A custom input's context owns its read buffer, which the library may have replaced by a larger one.
void freeIO(AVIOContext* io) {
    av_freep(&io->buffer);
    avio_context_free(&io);
}
void freeLayout(AVChannelLayout* layout) {
    av_channel_layout_uninit(layout);
    delete layout;
}

// The most one decoded frame may turn into: a second of sound. Real codecs' frames are a few thousand
// samples at any real rate; a header asking for more (a sample rate of a few hertz) would have the output
// buffer sized in hundreds of megabytes from one packet.
constexpr int kMaxFramesPerDecode = kSampleRate;

// How far before its target a seek starts decoding. A decoder starts cold after a seek: an MP3 frame's data
// may begin in the frames before it (the bit reservoir reaches back 511 bytes, half a second at 8 kbit/s, the
// lowest rate encoders offer) and a lossy frame is overlapped with the one before, so the first frames after
// the jump come out silent or ramped. Decoded from here and dropped up to the target, they are heard warm.
constexpr double kSeekPreRollSeconds = 0.5;

}  // namespace

struct AudioDecoder::Private {
    // Declared in the order they may be released in reverse: the input context reads through `io`, which
    // reads from `source`.
    std::shared_ptr<ByteSource> source;
    ns::UniqueHandle<AVIOContext, freeIO> io;
    ns::UniqueHandle<AVFormatContext, closeInput> format;
    CodecContextHandle codec;
    ResamplerHandle resampler;
    PacketHandle packet;
    FrameHandle frame;
    // What the resampler was set up to take: frames that differ (a stereo recording joined to a mono one, a
    // rate that changes mid-stream) need it set up afresh, or it reads their planes with the wrong shape.
    ns::UniqueHandle<AVChannelLayout, freeLayout> inLayout;
    int inFormat = -1;
    int inRate = 0;
    int stream = -1;
    bool drained = false;  // the decoder has been told the input ended
    // A short last packet is the end of what the file holds, not damage (see decodeMore).
    bool shortLastPacketEnds = false;
    // Times in the stream's time base. `origin`: where the sound a read from the start delivers begins, the
    // first decoded frame's time once the decoder has dropped the encoder's delay (an MP3's encoder and
    // decoder delay, an MPEG-4 edit over AAC's priming). A position in seconds counts from there, before and
    // after a seek alike.
    std::int64_t origin = AV_NOPTS_VALUE;
    // After a seek: decoded sound before this time is dropped.
    std::int64_t deliverFrom = AV_NOPTS_VALUE;
    // Where the next frame starts, for a frame that carries no time of its own.
    std::int64_t nextPts = AV_NOPTS_VALUE;
};

AudioDecoder::AudioDecoder() : d_(std::make_unique<Private>()) {
    quietLibraryLog();
}

AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& path, std::string* error) {
    // Read through a source of our own rather than the library's file protocol, so a local file is read as
    // every other input is: one way in, the same checks on every read.
    auto source = std::make_shared<FileSource>(path);
    if (!source->open(error)) {
        return nullptr;
    }
    return open(std::move(source), error);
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
    d.io.reset(avio_alloc_context(buffer, kIOBufferSize, 0, d.source.get(), readSource, nullptr, seekSource));
    if (!d.io) {
        av_free(buffer);
        if (error) {
            *error = "out of memory";
        }
        return nullptr;
    }
    AVFormatContext* format = avformat_alloc_context();
    format->pb = d.io.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "", 0);
    const int status = avformat_open_input(&format, nullptr, nullptr, &options);
    d.format.reset(format);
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
    if (avformat_find_stream_info(d.format.get(), nullptr) < 0) {
        return fail("no stream information");
    }
    const AVCodec* codec = nullptr;
    d.stream = av_find_best_stream(d.format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (d.stream < 0 || !codec) {
        return fail("no audio stream");
    }
    AVStream* stream = d.format->streams[d.stream];
    d.codec.reset(avcodec_alloc_context3(codec));
    if (!d.codec || avcodec_parameters_to_context(d.codec.get(), stream->codecpar) < 0) {
        return fail("the audio cannot be decoded");
    }
    // So the decoder moves a frame's time along with the encoder's delay it drops from it, and frames are
    // timed as the packets are.
    d.codec->pkt_timebase = stream->time_base;
    if (avcodec_open2(d.codec.get(), codec, nullptr) < 0) {
        return fail("the audio cannot be decoded");
    }
    if (d.codec->sample_rate <= 0 || d.codec->ch_layout.nb_channels <= 0) {
        return fail("the audio has no sample rate or channels");
    }
    // A WAV's length is a count in its header over one run of samples: a file cut short, or a header that
    // claims more than was written (a recording killed before it could close the file), ends in a short
    // packet that holds the last of the sound. Containers that list their packets (MPEG-4, Ogg) promise each
    // one whole, and a short one there is damage.
    d.shortLastPacketEnds = std::string_view(d.format->iformat->name) == "wav";
    d.packet.reset(av_packet_alloc());
    d.frame.reset(av_frame_alloc());
    if (!d.packet || !d.frame) {
        return fail("out of memory");
    }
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

bool AudioDecoder::convertInto(const AVFrame* frame, int skip) {
    Private& d = *d_;
    const int inCount = frame ? frame->nb_samples - skip : 0;
    const int outCount = swr_get_out_samples(d.resampler.get(), inCount);
    if (outCount < 0 || outCount > kMaxFramesPerDecode) {
        failure_ = "the audio's frames are larger than any sound needs";
        return false;
    }
    if (outCount == 0) {
        return true;
    }
    const std::size_t base = pending_.size();
    pending_.resize(base + static_cast<std::size_t>(outCount) * kChannels);
    std::uint8_t* out[] = {reinterpret_cast<std::uint8_t*>(pending_.data() + base)};
    // The frame's sound from `skip` on: each plane (or the one interleaved plane) read from there.
    std::vector<const std::uint8_t*> in;
    if (frame) {
        const auto format = static_cast<AVSampleFormat>(frame->format);
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        const int planes = planar ? frame->ch_layout.nb_channels : 1;
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(skip) * av_get_bytes_per_sample(format) *
                                      (planar ? 1 : frame->ch_layout.nb_channels);
        for (int plane = 0; plane < planes; ++plane) {
            in.push_back(frame->extended_data[plane] + offset);
        }
    }
    const int converted = swr_convert(d.resampler.get(), out, outCount, frame ? in.data() : nullptr, inCount);
    pending_.resize(base + static_cast<std::size_t>(std::max(converted, 0)) * kChannels);
    if (converted < 0) {
        failure_ = describeError(converted);
        return false;
    }
    return true;
}

bool AudioDecoder::setUpResamplerFor(const AVFrame& frame) {
    Private& d = *d_;
    if (d.resampler && d.inRate == frame.sample_rate && d.inFormat == frame.format &&
        av_channel_layout_compare(d.inLayout.get(), &frame.ch_layout) == 0) {
        return true;
    }
    if (frame.sample_rate <= 0 || frame.ch_layout.nb_channels <= 0 || frame.format < 0) {
        failure_ = "the audio has no sample rate or channels";
        return false;
    }
    // What the old set-up still holds belongs before the new frames.
    if (d.resampler && !convertInto(nullptr, 0)) {
        return false;
    }
    d.resampler.reset();
    d.inLayout.reset(new AVChannelLayout{});
    SwrContext* resampler = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av_channel_layout_copy(d.inLayout.get(), &frame.ch_layout) < 0 ||
        swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kSampleRate, d.inLayout.get(),
                            static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr) < 0) {
        swr_free(&resampler);
        failure_ = "the audio cannot be converted";
        return false;
    }
    d.resampler.reset(resampler);
    if (swr_init(d.resampler.get()) < 0) {
        d.resampler.reset();
        failure_ = "the audio cannot be converted";
        return false;
    }
    d.inRate = frame.sample_rate;
    d.inFormat = frame.format;
    return true;
}

int AudioDecoder::samplesBeforeDelivery(const AVFrame& frame) {
    Private& d = *d_;
    const AVStream* stream = d.format->streams[d.stream];
    const std::int64_t pts = frame.pts != AV_NOPTS_VALUE ? frame.pts : d.nextPts;
    if (frame.sample_rate <= 0 || frame.nb_samples <= 0) {
        return 0;  // refused when converted
    }
    const AVRational perSample{1, frame.sample_rate};
    // Times come from the file: damaged ones may be anything, and the sums saturate rather than wrap.
    d.nextPts = pts == AV_NOPTS_VALUE
                    ? AV_NOPTS_VALUE
                    : av_sat_add64(pts, av_rescale_q(frame.nb_samples, perSample, stream->time_base));
    if (d.origin == AV_NOPTS_VALUE) {
        d.origin = pts != AV_NOPTS_VALUE                  ? pts
                   : stream->start_time != AV_NOPTS_VALUE ? stream->start_time
                                                          : 0;
    }
    if (d.deliverFrom == AV_NOPTS_VALUE) {
        return 0;
    }
    if (pts == AV_NOPTS_VALUE) {
        // A container that times no frame leaves nothing to measure by: its sound is taken as it comes.
        d.deliverFrom = AV_NOPTS_VALUE;
        return 0;
    }
    const std::int64_t before =
        av_rescale_q_rnd(av_sat_sub64(d.deliverFrom, pts), stream->time_base, perSample, AV_ROUND_NEAR_INF);
    if (before >= frame.nb_samples) {
        return frame.nb_samples;
    }
    d.deliverFrom = AV_NOPTS_VALUE;
    return static_cast<int>(std::max<std::int64_t>(before, 0));
}

AudioDecoder::Status AudioDecoder::decodeMore() {
    Private& d = *d_;
    while (true) {
        const int received = avcodec_receive_frame(d.codec.get(), d.frame.get());
        if (received == 0) {
            const int skip = samplesBeforeDelivery(*d.frame);
            if (skip >= d.frame->nb_samples) {
                av_frame_unref(d.frame.get());
                continue;
            }
            const std::size_t before = pending_.size();
            const bool converted = setUpResamplerFor(*d.frame) && convertInto(d.frame.get(), skip);
            av_frame_unref(d.frame.get());
            if (!converted) {
                return Status::Failed;
            }
            if (pending_.size() > before) {
                return Status::Ok;
            }
            continue;
        }
        if (received == AVERROR_EOF) {
            // What the resampler still holds.
            const std::size_t before = pending_.size();
            if (d.resampler && !convertInto(nullptr, 0)) {
                return Status::Failed;
            }
            return pending_.size() > before ? Status::Ok : Status::End;
        }
        // Damage found while decoding what was sent (a packet's tail too short for one more sample) is
        // skipped like a damaged packet below.
        if (received != AVERROR(EAGAIN) && received != AVERROR_INVALIDDATA) {
            failure_ = describeError(received);
            return Status::Failed;
        }
        if (d.drained) {
            return Status::End;
        }
        const int status = av_read_frame(d.format.get(), d.packet.get());
        if (status == AVERROR_EOF) {
            d.drained = true;
            avcodec_send_packet(d.codec.get(), nullptr);
            continue;
        }
        if (status < 0) {
            failure_ = describeError(status);
            return Status::Failed;
        }
        if (d.packet->stream_index == d.stream && (d.packet->flags & AV_PKT_FLAG_CORRUPT) &&
            !d.shortLastPacketEnds) {
            // The container knows this packet is broken (a file cut short inside its data).
            av_packet_unref(d.packet.get());
            failure_ = "the audio data is damaged";
            return Status::Failed;
        }
        if (d.packet->stream_index == d.stream) {
            const int sent = avcodec_send_packet(d.codec.get(), d.packet.get());
            // A damaged packet is skipped as players do; the stream as a whole fails only when nothing after
            // it decodes either (the read above then ends or fails).
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                av_packet_unref(d.packet.get());
                failure_ = describeError(sent);
                return Status::Failed;
            }
        }
        av_packet_unref(d.packet.get());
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
    const AVRational timeBase = d.format->streams[d.stream]->time_base;
    const auto inStreamTime = [&](double at) {
        return av_rescale_q(std::llround(at * AV_TIME_BASE), AV_TIME_BASE_Q, timeBase);
    };
    const std::int64_t origin = d.origin != AV_NOPTS_VALUE ? d.origin : 0;
    const std::int64_t target = av_sat_add64(origin, inStreamTime(std::max(0.0, seconds)));
    const std::int64_t from = av_sat_sub64(target, inStreamTime(kSeekPreRollSeconds));
    // At or before `from`. Close to the start there is no packet that early (an MPEG-4 file's first is
    // already the start): the nearest one is the first.
    if (avformat_seek_file(d.format.get(), d.stream, INT64_MIN, from, from, 0) < 0 &&
        avformat_seek_file(d.format.get(), d.stream, INT64_MIN, from, INT64_MAX, 0) < 0) {
        return false;
    }
    avcodec_flush_buffers(d.codec.get());
    // What the resampler held belongs to the old position: the next frame sets it up afresh.
    d.resampler.reset();
    pending_.clear();
    pendingOffset_ = 0;
    ended_ = false;
    d.drained = false;
    d.nextPts = AV_NOPTS_VALUE;
    d.deliverFrom = target;
    failure_.clear();
    return true;
}

}  // namespace media::detail
