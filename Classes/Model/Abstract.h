#pragma once
// One entry of any list: an article, a recommendation, a song, a study item, a classic essay, a dialogue
// line, a notice or an own recording. Items are built once (by a parser, a table reader or the type-code
// factory) and then only read, apart from likeNum, which the article browser raises on the main thread. They
// carry no lock.
//
// Archived under the keys Abstract_id … Abstract_LikeNum; a subclass writes these first, then its own. Texts
// are none when unset, and a missing key decodes as none, NO or 0.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"

class VideoInfo;

class Abstract : public ns::Object {
public:
    using Text = std::optional<std::string>;

    std::string className() const override { return "Abstract"; }

    const Text& abstractId() const { return abstractId_; }
    void setAbstractId(Text value) { abstractId_ = std::move(value); }
    const Text& publicDate() const { return publicDate_; }
    void setPublicDate(Text value) { publicDate_ = std::move(value); }
    const Text& title() const { return title_; }
    void setTitle(Text value) { title_ = std::move(value); }
    const Text& content() const { return content_; }
    void setContent(Text value) { content_ = std::move(value); }
    const Text& imageUrl() const { return imageUrl_; }
    void setImageUrl(Text value) { imageUrl_ = std::move(value); }
    const Text& source() const { return source_; }
    void setSource(Text value) { source_ = std::move(value); }
    const Text& link() const { return link_; }
    void setLink(Text value) { link_ = std::move(value); }
    bool hasVideo() const { return hasVideo_; }
    void setHasVideo(bool value) { hasVideo_ = value; }
    bool showAsFocus() const { return showAsFocus_; }
    void setShowAsFocus(bool value) { showAsFocus_ = value; }
    const Text& tag() const { return tag_; }
    void setTag(Text value) { tag_ = std::move(value); }
    std::int32_t likeNum() const { return likeNum_; }
    void setLikeNum(std::int32_t value) { likeNum_ = value; }
    bool isShowChannleSource() const { return isShowChannleSource_; }
    void setIsShowChannleSource(bool value) { isShowChannleSource_ = value; }
    std::int32_t position() const { return position_; }
    void setPosition(std::int32_t value) { position_ = value; }

    // YES for another item (of any class) whose id is the same text, or when both ids are none.
    bool isEqual(const ns::Object* other) const;
    bool isEqual(const ns::Value& other) const { return isEqual(other.object().get()); }
    static bool isAbstract(const ns::Object* object);
    static bool isAbstract(const ns::Value& value) { return isAbstract(value.object().get()); }

    bool isRecommand() const;  // a DailyRecommandAbstract
    bool isVideoTag() const { return hasVideo_; }
    bool isSubjectTag() const { return false; }
    bool canShowSource() const { return true; }
    bool hasSource() const;
    bool hasImage() const { return imageUrl_ && !imageUrl_->empty(); }
    bool hasContent() const { return content_ && !content_->empty(); }
    bool isWebNews() const;
    // Only a VideoAbstract has video facts; every other item answers none.
    virtual std::shared_ptr<VideoInfo> videoInfo() const { return nullptr; }

    // "0x…: <id>\t---<title>", for logs.
    std::string description() const;

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

private:
    Text abstractId_;
    Text publicDate_;
    Text title_;
    Text content_;
    Text imageUrl_;
    Text source_;
    Text link_;
    bool hasVideo_ = false;
    bool showAsFocus_ = false;
    Text tag_;
    std::int32_t likeNum_ = 0;
    bool isShowChannleSource_ = false;  // neither archived nor read
    std::int32_t position_ = 0;         // neither archived nor read
};

using AbstractPtr = std::shared_ptr<Abstract>;

// The item's id; none for no item.
inline Abstract::Text idOf(const AbstractPtr& item) {
    return item ? item->abstractId() : std::nullopt;
}

// Typed reads of archives for the item classes: an object value of another kind reads as none.
// The ids of the items seen so far, for keeping the first of equal items (items are equal when their ids
// are, two items without an id included) without comparing every pair.
class AbstractIdSet {
public:
    AbstractIdSet() = default;
    // Room for about `expected` ids without growing.
    explicit AbstractIdSet(std::size_t expected) { ids_.reserve(expected); }
    // Whether an equal item was added before.
    bool contains(const Abstract& item) const;
    // Adds the item's id; false when an equal item was there already.
    bool insert(const Abstract& item);

private:
    std::unordered_set<std::string> ids_;
    bool withoutId_ = false;
};

namespace AbstractCoding {
// The key is a view: the item decoders pass literals, and a page read decodes every field of twenty items.
inline std::optional<std::string> decodeText(const ns::KeyedUnarchiver& coder, std::string_view key) {
    return coder.decodeTextForKey(key);
}
inline void encodeText(ns::KeyedArchiver& coder, const std::optional<std::string>& value,
                       const std::string& key) {
    if (value) coder.encodeObject(ns::Value(*value), key);
}
}  // namespace AbstractCoding
