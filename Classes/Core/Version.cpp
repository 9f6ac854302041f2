/*
 * Archives and restores the four texts a Version keeps, each under its own key. An unset text
 * writes no key at all.
 */
#include "Core/Version.h"

namespace {

void encodeText(ns::KeyedArchiver& coder, const Version::Text& text, const char* key) {
    if (text) coder.encodeObject(ns::Value(*text), key);
}

}  // namespace

void Version::encodeWithCoder(ns::KeyedArchiver& coder) const {
    encodeText(coder, desc_, "kDescription");
    encodeText(coder, version_, "kVersion");
    encodeText(coder, wapurl_, "kWapurl");
    encodeText(coder, prompt_, "kPrompt");
}

bool Version::initWithCoder(const ns::KeyedUnarchiver& coder) {
    // Typed reads: a stored value of another kind is taken as absent.
    desc_ = coder.decodeObjectForKey("kDescription").text();
    version_ = coder.decodeObjectForKey("kVersion").text();
    wapurl_ = coder.decodeObjectForKey("kWapurl").text();
    prompt_ = coder.decodeObjectForKey("kPrompt").text();
    // Restoring never reports failure. Change date, download, md5 and poptime are not touched and
    // keep whatever values they already had.
    return true;
}
