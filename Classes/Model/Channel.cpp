/*
 * Implements the channel model. A macro generates each accessor, which holds fieldLock_ only for
 * that one read or write and returns a copy, so checks that read several fields, such as
 * isChannelChanged and encodeWithCoder, do not see them as one snapshot. Equality and hashing look
 * only at the id text. Coding writes present values under fixed keys, and initWithCoder reads each
 * key back through the setters.
 */
#include "Model/Channel.h"

#include <functional>

#include "Foundation/TextHelpers.h"
#include "Model/HDPicChannel.h"
#include "Model/NewsChannel.h"
#include "Model/SubjectChannel.h"
#include "Model/VideoChannel.h"

namespace {

// An absent text never has the prefix.
bool startsWith(const std::optional<std::string>& text, std::string_view prefix) {
    return text && ns::hasPrefix(*text, prefix);
}

// An absent text on either side counts as different, even when both are absent.
bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b && *a == *b;
}

}  // namespace

// The getter copies the member while holding the lock, so no caller keeps a reference into guarded
// state. The setter moves the new value in under the same lock.
#define CHANNEL_FIELD(Type, getter, setter, member) \
    Type Channel::getter() const {                  \
        std::lock_guard guard(fieldLock_);          \
        return member;                              \
    }                                               \
    void Channel::setter(Type value) {              \
        std::lock_guard guard(fieldLock_);          \
        member = std::move(value);                  \
    }

CHANNEL_FIELD(Channel::Text, name, setName, name_)
CHANNEL_FIELD(Channel::Text, eName, setEName, eName_)
CHANNEL_FIELD(Channel::Text, cId, setCId, cId_)
CHANNEL_FIELD(Channel::Text, normalImageUrl, setNormalImageUrl, normalImageUrl_)
CHANNEL_FIELD(Channel::Text, abstractListUrl, setAbstractListUrl, abstractListUrl_)
CHANNEL_FIELD(std::optional<ns::Date>, lastRefreshDate, setLastRefreshDate, lastRefreshDate_)
CHANNEL_FIELD(std::int32_t, focusPicCount, setFocusPicCount, focusPicCount_)
CHANNEL_FIELD(bool, isNew, setIsNew, isNew_)
CHANNEL_FIELD(bool, isTop, setIsTop, isTop_)

#undef CHANNEL_FIELD

void Channel::initWithName(Text name, Text channelId) {
    setName(std::move(name));
    setCId(std::move(channelId));
    setFocusPicCount(0);
    // This date is present, unlike the date of a channel made without initWithName.
    setLastRefreshDate(ns::Date(0));
}

std::shared_ptr<Channel> Channel::recommandChannel() {
    auto channel = std::make_shared<Channel>();
    channel->setName("推荐音乐");
    channel->setCId("4");
    return channel;
}

std::shared_ptr<SubjectChannel> Channel::tarvekRecommandChannel() {
    auto channel = std::make_shared<SubjectChannel>();
    channel->setName("zaze");
    channel->setCId("1");
    return channel;
}

// The checks run in order, so "news_video" maps to "NewsChannel" because "news" matches first,
// while "videos" maps to "VideoChannel".
std::string Channel::channelClassForType(std::string_view type) {
    if (type.starts_with("news")) return "NewsChannel";
    if (type.starts_with("hdpic")) return "HDPicChannel";
    if (type.starts_with("video")) return "VideoChannel";
    return "Channel";
}

bool Channel::isEqual(const ns::Object* other) const {
    const auto* channel = dynamic_cast<const Channel*>(other);
    return channel && sameText(cId(), channel->cId());
}

// Channels without an id all hash to 0, which still agrees with isEqual, since those channels
// equal nothing.
std::size_t Channel::hash() const {
    Text id = cId();
    return id ? std::hash<std::string>{}(*id) : 0;
}

bool Channel::isMusicChannel() const {
    // The optional comparison makes an absent id false here.
    return cId() == Text("4");
}

bool Channel::isRecommandChannel() const {
    return cId() == Text("10");
}

bool Channel::isVideoChannel() const {
    return startsWith(cId(), "news_video");
}

// The first four fields use sameText, so an absent value reports a change. The last two use
// optional equality, where two absent values count as equal: two channels that both lack
// abstractListUrl do not differ on that field.
bool Channel::isChannelChanged(const Channel& other) const {
    if (!sameText(cId(), other.cId()) || !sameText(name(), other.name()) ||
        !sameText(eName(), other.eName()) || !sameText(normalImageUrl(), other.normalImageUrl())) {
        return true;
    }
    return abstractListUrl() != other.abstractListUrl() || lastRefreshDate() != other.lastRefreshDate();
}

void Channel::encodeWithCoder(ns::KeyedArchiver& coder) const {
    auto encodeText = [&](const Text& value, const char* key) {
        // Absent texts are not written, so their keys are missing from the archive.
        if (value) coder.encodeObject(ns::Value(*value), key);
    };
    encodeText(name(), "Channel_Name");
    encodeText(eName(), "Channel_EName");
    encodeText(cId(), "Channel_CID");
    encodeText(normalImageUrl(), "Channel_NormalImageUrl");
    encodeText(abstractListUrl(), "Channel_AbstractListUrl");
    if (auto date = lastRefreshDate()) coder.encodeObject(ns::Value(*date), "Channel_LastRefreshDate");
    coder.encodeInteger(focusPicCount(), "Channel_FocusPicCount");
    coder.encodeBool(isNew(), "Channel_isNew");
    // isTop is stored under "Channel_isHot", and initWithCoder must read the same key.
    coder.encodeBool(isTop(), "Channel_isHot");
}

bool Channel::initWithCoder(const ns::KeyedUnarchiver& coder) {
    setName(coder.decodeObjectForKey("Channel_Name").text());
    setEName(coder.decodeObjectForKey("Channel_EName").text());
    setCId(coder.decodeObjectForKey("Channel_CID").text());
    setNormalImageUrl(coder.decodeObjectForKey("Channel_NormalImageUrl").text());
    setAbstractListUrl(coder.decodeObjectForKey("Channel_AbstractListUrl").text());
    setLastRefreshDate(coder.decodeObjectForKey("Channel_LastRefreshDate").date());
    // Written with encodeInteger and read back as a 32-bit value.
    setFocusPicCount(coder.decodeInt32ForKey("Channel_FocusPicCount"));
    setIsNew(coder.decodeBoolForKey("Channel_isNew"));
    setIsTop(coder.decodeBoolForKey("Channel_isHot"));
    // Reports success whatever keys the archive held.
    return true;
}
