/*
 * Archives a song as its record fields plus the lyric URL under its own key. Decoding fails
 * whenever the record part fails.
 */
#include "Model/MusicAbstract.h"

void MusicAbstract::encodeWithCoder(ns::KeyedArchiver& coder) const {
    RecordAbstract::encodeWithCoder(coder);
    AbstractCoding::encodeText(coder, musicLRCUrl_, "kMusicAbstract_LRCUrl");
}

bool MusicAbstract::initWithCoder(const ns::KeyedUnarchiver& coder) {
    if (!RecordAbstract::initWithCoder(coder)) return false;
    musicLRCUrl_ = AbstractCoding::decodeText(coder, "kMusicAbstract_LRCUrl");
    return true;
}
