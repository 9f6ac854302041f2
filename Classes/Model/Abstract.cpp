/*
 * Gives list items their identity by id, the archive form that subclasses extend, and a few
 * display tests. AbstractIdSet records the ids seen so far, so a list can drop later duplicates in
 * one pass.
 */
#include "Model/Abstract.h"

#include <utility>

#include "Model/ClassicAbstract.h"
#include "Model/DailyRecommandAbstract.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/NoticeAbstract.h"
#include "Model/RecommandNewsAbstract.h"
#include "Model/RecordAbstract.h"
#include "Model/SubjectAbstract.h"
#include "Model/Track.h"
#include "Model/VideoAbstract.h"
#include "Model/VideoInfo.h"

using AbstractCoding::decodeText;
using AbstractCoding::encodeText;

// Class is not compared, so a subclass item equals a base item with the same id. Two id-less items
// are also equal, because two empty optionals compare equal.
bool Abstract::isEqual(const ns::Object* other) const {
    const auto* item = dynamic_cast<const Abstract*>(other);
    return item && item->abstractId_ == abstractId_;
}

bool AbstractIdSet::contains(const Abstract& item) const {
    const auto& id = item.abstractId();
    // All id-less items share one flag, so only the first of them is new.
    return id ? ids_.count(*id) > 0 : withoutId_;
}

bool AbstractIdSet::insert(const Abstract& item) {
    const auto& id = item.abstractId();
    // std::exchange returns the old flag: the first id-less item gives true, and every later one
    // gives false.
    if (!id) return !std::exchange(withoutId_, true);
    return ids_.insert(*id).second;
}

bool Abstract::isAbstract(const ns::Object* object) {
    return dynamic_cast<const Abstract*>(object) != nullptr;
}

bool Abstract::isRecommand() const {
    return dynamic_cast<const DailyRecommandAbstract*>(this) != nullptr;
}

// Only empty text and blanks of exactly one or three count as no source; two blanks still count as
// a source.
bool Abstract::hasSource() const {
    // The server fills an empty source with blanks of one or three.
    return canShowSource() && source_ && !source_->empty() && *source_ != " " && *source_ != "   ";
}

bool Abstract::isWebNews() const {
    // An id containing "-web-" anywhere, such as "12-web-3", marks web news; an item with no id is
    // never web news.
    return abstractId_ && abstractId_->find("-web-") != std::string::npos;
}

std::string Abstract::description() const {
    // A missing id or title shows as "(null)". For id "42" with no title, the tail is ":
    // 42\t---(null)".
    return identityText() + ": " + abstractId_.value_or("(null)") + "\t---" + title_.value_or("(null)");
}

// The two flags and the like count are always written; the texts are written only when set.
void Abstract::encodeWithCoder(ns::KeyedArchiver& coder) const {
    encodeText(coder, abstractId_, "Abstract_id");
    encodeText(coder, publicDate_, "Abstract_publicDate");
    encodeText(coder, title_, "Abstract_title");
    encodeText(coder, content_, "Abstract_content");
    encodeText(coder, imageUrl_, "Abstract_imageUrl");
    encodeText(coder, source_, "Abstract_source");
    coder.encodeBool(hasVideo_, "Abstract_hasVideo");
    encodeText(coder, link_, "Abstract_link");
    coder.encodeBool(showAsFocus_, "Abstract_showAsFocus");
    encodeText(coder, tag_, "Abstract_tag");
    coder.encodeInteger(likeNum_, "Abstract_LikeNum");
}

bool Abstract::initWithCoder(const ns::KeyedUnarchiver& coder) {
    abstractId_ = decodeText(coder, "Abstract_id");
    publicDate_ = decodeText(coder, "Abstract_publicDate");
    title_ = decodeText(coder, "Abstract_title");
    content_ = decodeText(coder, "Abstract_content");
    imageUrl_ = decodeText(coder, "Abstract_imageUrl");
    source_ = decodeText(coder, "Abstract_source");
    hasVideo_ = coder.decodeBoolForKey("Abstract_hasVideo");
    link_ = decodeText(coder, "Abstract_link");
    showAsFocus_ = coder.decodeBoolForKey("Abstract_showAsFocus");
    tag_ = decodeText(coder, "Abstract_tag");
    likeNum_ = static_cast<std::int32_t>(coder.decodeInt32ForKey("Abstract_LikeNum"));
    return true;
}
