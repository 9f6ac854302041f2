/*
 * Archives the four video facts under their own keys: the two texts go through AbstractCoding and
 * the two counts are stored as 64-bit integers.
 */
#include "Model/VideoInfo.h"

#include "Model/Abstract.h"

void VideoInfo::encodeWithCoder(ns::KeyedArchiver& coder) const {
    AbstractCoding::encodeText(coder, playUrl_, "kVideoAbstractVideoInfo_playUrl");
    AbstractCoding::encodeText(coder, coverImageUrl_, "kVideoAbstractVideoInfo_coverImageUrl");
    coder.encodeInt64(duration_, "kVideoAbstractVideoInfo_duration");
    coder.encodeInt64(playNumber_, "kVideoAbstractVideoInfo_playNumber");
}

bool VideoInfo::initWithCoder(const ns::KeyedUnarchiver& coder) {
    playUrl_ = AbstractCoding::decodeText(coder, "kVideoAbstractVideoInfo_playUrl");
    coverImageUrl_ = AbstractCoding::decodeText(coder, "kVideoAbstractVideoInfo_coverImageUrl");
    duration_ = coder.decodeInt64ForKey("kVideoAbstractVideoInfo_duration");
    playNumber_ = coder.decodeInt64ForKey("kVideoAbstractVideoInfo_playNumber");
    // Decoding never reports failure here; each field is replaced by what the unarchiver returns
    // for its key.
    return true;
}
