#pragma once
// An item with video facts. No type code and no parser makes one, so no item in the running app has video
// facts.

#include <memory>

#include "Model/Abstract.h"
#include "Model/VideoInfo.h"

class VideoAbstract : public Abstract {
public:
    std::string className() const override { return "VideoAbstract"; }

    std::shared_ptr<VideoInfo> videoInfo() const override { return videoInfo_; }
    void setVideoInfo(std::shared_ptr<VideoInfo> value) { videoInfo_ = std::move(value); }

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

private:
    std::shared_ptr<VideoInfo> videoInfo_;
};
