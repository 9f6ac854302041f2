#pragma once
// An item with audio: a dialogue line (from the dialogue-list reply), and the base of songs and classic
// essays. playURL is also the key the downloaded and recorded file names are made from.

#include <cstdint>

#include "Model/Abstract.h"

class RecordAbstract : public Abstract {
public:
    std::string className() const override { return "RecordAbstract"; }

    const Text& author() const { return author_; }
    void setAuthor(Text value) { author_ = std::move(value); }
    std::int64_t duration() const { return duration_; }
    void setDuration(std::int64_t value) { duration_ = value; }
    const Text& playURL() const { return playURL_; }
    void setPlayURL(Text value) { playURL_ = std::move(value); }

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

private:
    Text author_;
    std::int64_t duration_ = 0;
    Text playURL_;
};

// The item's play address: that of a record that has a non-empty one; none otherwise.
inline Abstract::Text playURLOf(const AbstractPtr& item) {
    auto record = std::dynamic_pointer_cast<RecordAbstract>(item);
    if (!record || !record->playURL() || record->playURL()->empty()) return std::nullopt;
    return record->playURL();
}
