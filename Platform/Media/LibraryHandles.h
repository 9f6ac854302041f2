#pragma once
// Owners of the FFmpeg handles both the decoder and the encoder hold. FFmpeg's release functions take the
// address of the pointer, to clear it; the owners hold the pointer alone. Internal to Media.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
}

#include "Foundation/UniqueHandle.h"

namespace media::detail {

inline void freeCodecContext(AVCodecContext* codec) {
    avcodec_free_context(&codec);
}
inline void freeResampler(SwrContext* resampler) {
    swr_free(&resampler);
}
inline void freePacket(AVPacket* packet) {
    av_packet_free(&packet);
}
inline void freeFrame(AVFrame* frame) {
    av_frame_free(&frame);
}

using CodecContextHandle = ns::UniqueHandle<AVCodecContext, freeCodecContext>;
using ResamplerHandle = ns::UniqueHandle<SwrContext, freeResampler>;
using PacketHandle = ns::UniqueHandle<AVPacket, freePacket>;
using FrameHandle = ns::UniqueHandle<AVFrame, freeFrame>;

}  // namespace media::detail
