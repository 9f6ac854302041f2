#pragma once
// A song (type code 4): audio plus the URL of its lyric file.

#include "Model/RecordAbstract.h"

class MusicAbstract : public RecordAbstract {
public:
    std::string className() const override { return "MusicAbstract"; }

    const Text& musicLRCUrl() const { return musicLRCUrl_; }
    void setMusicLRCUrl(Text value) { musicLRCUrl_ = std::move(value); }

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

private:
    Text musicLRCUrl_;
};
