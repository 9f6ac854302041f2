/*
 * A record is archived with the base Abstract fields first, then the author, duration and play
 * address under their own keys. Decoding reads the same keys and fails only when the base part
 * fails.
 */
#include "Model/RecordAbstract.h"

void RecordAbstract::encodeWithCoder(ns::KeyedArchiver& coder) const {
    Abstract::encodeWithCoder(coder);
    AbstractCoding::encodeText(coder, author_, "RecordAbstract_author");
    coder.encodeInt64(duration_, "RecordAbstract_duration");
    AbstractCoding::encodeText(coder, playURL_, "RecordAbstract_playURL");
}

bool RecordAbstract::initWithCoder(const ns::KeyedUnarchiver& coder) {
    if (!Abstract::initWithCoder(coder)) return false;
    author_ = AbstractCoding::decodeText(coder, "RecordAbstract_author");
    duration_ = coder.decodeInt64ForKey("RecordAbstract_duration");
    playURL_ = AbstractCoding::decodeText(coder, "RecordAbstract_playURL");
    return true;
}
