/*
 * Implements the study category's type test, its lock-guarded level and its archiving, which
 * stores the level and the learner count after the base channel's fields and reads them back in
 * the same order.
 */
#include "Model/SubjectChannel.h"

bool SubjectChannel::isSubjectChannel(const ns::Object* object) {
    return dynamic_cast<const SubjectChannel*>(object) != nullptr;
}

SubjectChannel::Text SubjectChannel::level() const {
    std::lock_guard guard(fieldLock_);
    return level_;
}

void SubjectChannel::setLevel(Text value) {
    std::lock_guard guard(fieldLock_);
    level_ = std::move(value);
}

void SubjectChannel::encodeWithCoder(ns::KeyedArchiver& coder) const {
    Channel::encodeWithCoder(coder);
    // The level key is written only when a level is present.
    if (auto value = level()) coder.encodeObject(ns::Value(*value), "SubjectChannelLevel");
    coder.encodeInt32(likeNum(), "SubjectChannelLikeNum");
}

bool SubjectChannel::initWithCoder(const ns::KeyedUnarchiver& coder) {
    if (!Channel::initWithCoder(coder)) return false;
    setLevel(coder.decodeObjectForKey("SubjectChannelLevel").text());
    setLikeNum(coder.decodeInt32ForKey("SubjectChannelLikeNum"));
    return true;
}
