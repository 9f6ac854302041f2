/*
 * Turns article-list records into items. createAbstractWithDic asks the type-code factory for an
 * empty item of the record's class, then fills it from the record's keys. For a RecordAbstract,
 * CONTENT and CONTENT_URL are read as lyrics and audio; for any other item they are read as body
 * text and link. Titles and body text are HTML-entity decoded, eight-part dates are reshaped and
 * the like count is narrowed to 32 bits. abstractsWithAbstractCollection drops null items and
 * repeated ids.
 */
#include "Model/AbstractsParser.h"

#include <limits>

#include "Model/AbstractTypeCode.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/RecommandNewsAbstract.h"
#include "Model/RecordAbstract.h"
#include "Utility/NSStringExtension.h"

namespace {

std::optional<std::string> decoded(const std::optional<std::string>& text) {
    return text ? std::optional(NSStringExtension::htmlEntityDecoding(*text)) : std::nullopt;
}

// Eight characters of year, month and day become "yyyy-MM-dd"; any other text stays as sent.
std::optional<std::string> publicDateOf(const std::optional<std::string>& creation) {
    if (!creation) {
        return creation;
    }
    const auto characters = NSStringExtension::words(*creation);
    if (characters.size() != 8) {
        return creation;
    }
    std::string date;
    // A dash goes before elements 4 and 6, so abcdefgh becomes abcd-ef-gh.
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i == 4 || i == 6) {
            date += '-';
        }
        date += characters[i];
    }
    return date;
}

// Saturates instead of wrapping: a count above 2147483647 becomes 2147483647, and one below
// −2147483648 becomes −2147483648.
std::int32_t clampedCount(long value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::vector<AbstractPtr> AbstractsParser::parseAbstractListWithDict(const ns::Value& reply) {
    return parseListWithDict<AbstractPtr>(
        reply, [this](const ns::Value& record) { return createAbstractWithDic(record); });
}

AbstractPtr AbstractsParser::createAbstractWithDic(const ns::Value& record) {
    if (!record.isDictionary()) {
        return nullptr;
    }
    const auto type = textForKey(record, "TYPE");
    const auto abstractId = textForKey(record, "ID");
    // The ID check comes before the factory call, so no item is built for a record without one.
    if (!abstractId) {
        return nullptr;
    }
    AbstractPtr item = AbstractTypeCode::createAbstractWithId(type);
    item->setAbstractId(abstractId);
    item->setTitle(decoded(textForKey(record, "TITLE")));
    item->setSource(textForKey(record, "SOURCE"));
    item->setPublicDate(publicDateOf(textForKey(record, "CREATION")));
    if (auto* record_ = dynamic_cast<RecordAbstract*>(item.get())) {
        // A song: CONTENT names its lyrics and CONTENT_URL its audio.
        record_->setAuthor(textForKey(record, "AUTHER"));
        record_->setPlayURL(textForKey(record, "CONTENT_URL"));
        if (auto* music = dynamic_cast<MusicAbstract*>(item.get())) {
            music->setMusicLRCUrl(textForKey(record, "CONTENT"));
        }
    } else {
        item->setContent(decoded(textForKey(record, "CONTENT")));
        item->setLink(textForKey(record, "CONTENT_URL"));
    }
    // The raw TYPE text is kept as the tag, also when the factory fell back to NewsAbstract.
    item->setTag(type);
    item->setImageUrl(textForKey(record, "PIC_URL"));
    // Only news and recommended-news items are marked as having a video, and only when they have
    // an image.
    const bool videoKind =
        dynamic_cast<NewsAbstract*>(item.get()) || dynamic_cast<RecommandNewsAbstract*>(item.get());
    if (videoKind && item->hasImage()) {
        item->setHasVideo(true);
    }
    item->setLikeNum(clampedCount(integerForKey(record, "LIKE_NUM")));
    return item;
}

std::vector<AbstractPtr> AbstractsParser::abstractsWithAbstractCollection(const ns::Array& records) {
    std::vector<AbstractPtr> result;
    AbstractIdSet seen;
    for (const ns::Value& record : records) {
        AbstractPtr item = createAbstractWithDic(record);
        // insert succeeds only for an id not met before, so the first record with an id is kept
        // and later ones are skipped.
        if (item && seen.insert(*item)) result.push_back(std::move(item));
    }
    return result;
}
