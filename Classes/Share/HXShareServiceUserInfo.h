/*
 * Holds one account's profile as three optional texts: name, icon address and description. It is
 * archivable as an ns::Object through encodeWithCoder and initWithCoder. Profiles are passed
 * around through shared_ptr. The two factories set the name and, optionally, the icon address; the
 * description has only its setter.
 */
#pragma once
// An account's profile as a service reports it (a notification payload).

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Object.h"

// These are the archive keys. Each key's text equals its own constant's name, so a renamed
// constant must keep its string or existing archives lose that field.
inline constexpr const char* kHXShareServiceUserInfo_UserName = "kHXShareServiceUserInfo_UserName";
inline constexpr const char* kHXShareServiceUserInfo_IconURL = "kHXShareServiceUserInfo_IconURL";
inline constexpr const char* kHXShareServiceUserInfo_Description = "kHXShareServiceUserInfo_Description";

class HXShareServiceUserInfo : public ns::Object {
public:
    static std::shared_ptr<HXShareServiceUserInfo> userInfoWithName(
        const std::optional<std::string>& userName);
    static std::shared_ptr<HXShareServiceUserInfo> userInfoWithName(
        const std::optional<std::string>& userName, const std::optional<std::string>& iconURL);

    const std::optional<std::string>& userName() const { return userName_; }
    void setUserName(std::optional<std::string> value) { userName_ = std::move(value); }
    const std::optional<std::string>& iconURL() const { return iconURL_; }
    void setIconURL(std::optional<std::string> value) { iconURL_ = std::move(value); }
    const std::optional<std::string>& description() const { return description_; }
    void setDescription(std::optional<std::string> value) { description_ = std::move(value); }

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

private:
    // nullopt means no value was given, while an empty string is a present value.
    std::optional<std::string> userName_;
    std::optional<std::string> iconURL_;
    std::optional<std::string> description_;
};

using HXShareServiceUserInfoPtr = std::shared_ptr<HXShareServiceUserInfo>;
