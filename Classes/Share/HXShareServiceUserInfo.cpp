/*
 * Builds account profiles from a name and an optional icon address, and writes and reads their
 * three optional text fields to and from a keyed archive. The keys are the ones declared in the
 * header. An absent field is archived as an empty ns::Value rather than skipped, so every archive
 * holds all three keys.
 */
#include "Share/HXShareServiceUserInfo.h"

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Value.h"

namespace {

ns::Value textOrNull(const std::optional<std::string>& text) {
    return text ? ns::Value(*text) : ns::Value();
}

}  // namespace

std::shared_ptr<HXShareServiceUserInfo> HXShareServiceUserInfo::userInfoWithName(
    const std::optional<std::string>& userName) {
    auto info = std::make_shared<HXShareServiceUserInfo>();
    info->setUserName(userName);
    return info;
}

// Builds on the one-name factory, so both factories leave the description unset.
std::shared_ptr<HXShareServiceUserInfo> HXShareServiceUserInfo::userInfoWithName(
    const std::optional<std::string>& userName, const std::optional<std::string>& iconURL) {
    auto info = userInfoWithName(userName);
    info->setIconURL(iconURL);
    return info;
}

void HXShareServiceUserInfo::encodeWithCoder(ns::KeyedArchiver& coder) const {
    coder.encodeObject(textOrNull(description_), kHXShareServiceUserInfo_Description);
    coder.encodeObject(textOrNull(iconURL_), kHXShareServiceUserInfo_IconURL);
    coder.encodeObject(textOrNull(userName_), kHXShareServiceUserInfo_UserName);
}

// Each key is read on its own, as whatever text() yields for its value. The method returns true
// whatever the archive holds.
bool HXShareServiceUserInfo::initWithCoder(const ns::KeyedUnarchiver& coder) {
    description_ = coder.decodeObjectForKey(kHXShareServiceUserInfo_Description).text();
    iconURL_ = coder.decodeObjectForKey(kHXShareServiceUserInfo_IconURL).text();
    userName_ = coder.decodeObjectForKey(kHXShareServiceUserInfo_UserName).text();
    return true;
}
