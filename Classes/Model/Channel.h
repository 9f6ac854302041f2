#pragma once
// A source of item lists, identified by its text id cId (the list request's TYPE, and with a prefix the key
// of its cached rows). Channels are shared between the screens and the data manager's queues, so every field
// is read and written atomically; no lock spans two fields (only lastRefreshDate changes after a channel is
// handed on).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"

class SubjectChannel;

class Channel : public ns::Object {
public:
    using Text = std::optional<std::string>;

    std::string className() const override { return "Channel"; }

    // Sets name and id, focusPicCount 0 and a last refresh at 1970-01-01 00:00:00 UTC. A channel made without
    // it has no last refresh date, so the list screens refresh it from the server.
    void initWithName(Text name, Text channelId);
    // "推荐音乐", id "4": the first tab's channel. A new object on every call.
    static std::shared_ptr<Channel> recommandChannel();
    // The study-material channel "zaze", id "1": the second tab's.
    static std::shared_ptr<SubjectChannel> tarvekRecommandChannel();
    // "NewsChannel" for a type beginning "news", "HDPicChannel" for "hdpic", "VideoChannel" for "video", else
    // "Channel".
    static std::string channelClassForType(std::string_view type);

    Text name() const;
    void setName(Text value);
    Text eName() const;
    void setEName(Text value);
    Text cId() const;
    void setCId(Text value);
    Text normalImageUrl() const;
    void setNormalImageUrl(Text value);
    Text abstractListUrl() const;
    void setAbstractListUrl(Text value);
    std::optional<ns::Date> lastRefreshDate() const;
    void setLastRefreshDate(std::optional<ns::Date> value);
    std::int32_t focusPicCount() const;
    void setFocusPicCount(std::int32_t value);
    bool isNew() const;
    void setIsNew(bool value);
    bool isTop() const;
    void setIsTop(bool value);

    // YES for another channel (of any class) with the same id text; a channel without an id equals nothing.
    bool isEqual(const ns::Object* other) const;
    bool isEqual(const ns::Value& other) const { return isEqual(other.object().get()); }
    // Equal channels hash alike.
    std::size_t hash() const;

    bool isMusicChannel() const;      // id "4"
    bool isRecommandChannel() const;  // id "10"
    bool isVideoChannel() const;      // id beginning "news_video"

    // YES when the other differs in cId, name, eName or normalImageUrl (an absent text differs from
    // everything), or in abstractListUrl or lastRefreshDate.
    bool isChannelChanged(const Channel& other) const;

    std::int32_t firstPageSize() const { return focusPicCount() + 20; }
    std::int32_t morePageSize() const { return 20; }

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

protected:
    // Guards each field on its own; held only for one read or write.
    mutable std::mutex fieldLock_;

private:
    Text name_;
    Text eName_;
    Text cId_;
    Text normalImageUrl_;
    Text abstractListUrl_;
    std::optional<ns::Date> lastRefreshDate_;
    std::int32_t focusPicCount_ = 0;
    bool isNew_ = false;
    bool isTop_ = false;
};

using ChannelPtr = std::shared_ptr<Channel>;

// For containers keyed by channel: the same equality and hash as the channel's own.
struct ChannelHash {
    std::size_t operator()(const ChannelPtr& channel) const { return channel ? channel->hash() : 0; }
};
struct ChannelEqual {
    bool operator()(const ChannelPtr& a, const ChannelPtr& b) const { return a && a->isEqual(b.get()); }
};
