#pragma once
// One study category: a channel whose pages are study items, with its level and its number of learners.

#include <atomic>
#include <cstdint>

#include "Model/Channel.h"

class SubjectChannel : public Channel {
public:
    std::string className() const override { return "SubjectChannel"; }

    static bool isSubjectChannel(const ns::Object* object);
    static bool isSubjectChannel(const ns::Value& value) { return isSubjectChannel(value.object().get()); }

    Text level() const;
    void setLevel(Text value);
    std::int32_t likeNum() const { return likeNum_.load(); }
    void setLikeNum(std::int32_t value) { likeNum_.store(value); }

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

private:
    Text level_;
    std::atomic<std::int32_t> likeNum_{0};
};
