/*
 * A plain object holding a video's play address, cover image address, duration and play count,
 * with archiving so that it can be stored and restored.
 */
#pragma once
// The video facts of a VideoAbstract; archived only inside one.

#include <cstdint>
#include <optional>
#include <string>

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Object.h"

class VideoInfo : public ns::Object {
public:
    using Text = std::optional<std::string>;

    std::string className() const override { return "VideoInfo"; }

    const Text& playUrl() const { return playUrl_; }
    void setPlayUrl(Text value) { playUrl_ = std::move(value); }
    const Text& coverImageUrl() const { return coverImageUrl_; }
    void setCoverImageUrl(Text value) { coverImageUrl_ = std::move(value); }
    std::int64_t duration() const { return duration_; }
    void setDuration(std::int64_t value) { duration_ = value; }
    std::int64_t playNumber() const { return playNumber_; }
    void setPlayNumber(std::int64_t value) { playNumber_ = value; }

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

private:
    // Absent until set or decoded; the texts then have no value rather than an empty string.
    Text playUrl_;
    Text coverImageUrl_;
    // Both counts start at zero on a new object.
    std::int64_t duration_ = 0;
    std::int64_t playNumber_ = 0;
};
