/*
 * Archives an item's video facts under one key after the base fields, skips the key when there are
 * none, and reads them back after the base.
 */
#include "Model/VideoAbstract.h"

void VideoAbstract::encodeWithCoder(ns::KeyedArchiver& coder) const {
    Abstract::encodeWithCoder(coder);
    if (videoInfo_) coder.encodeObject(ns::Value(videoInfo_), "kVideoAbstract_videoInfo");
}

bool VideoAbstract::initWithCoder(const ns::KeyedUnarchiver& coder) {
    if (!Abstract::initWithCoder(coder)) return false;
    videoInfo_ = coder.decodeObjectForKey("kVideoAbstract_videoInfo").objectAs<VideoInfo>();
    return true;
}
