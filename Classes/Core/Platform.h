#pragma once
// Platform: the per-install record, stored as platform.plist in the user directory. It remembers the version
// number of the last build that finished starting up, and the picture download setting.
//
// Version numbers are major × 10000 + minor × 100 + patch, so "1.10" (11000) is newer than "1.9" (10900).
// Records written before carried the version's digits run together ("1.2" as 120); they are recognised by the
// missing kVersionFormat entry and converted once, when read.
//
// Sequence: the platform manager's, on main; only the picture setting's answer is read from other threads
// (ImageSetting keeps it atomic).

#include <cstdint>
#include <memory>
#include <string>

#include "Core/ImageSetting.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Object.h"

inline constexpr const char* kPlatformVersionKey = "kVersion";
inline constexpr const char* kPlatformImageSettingKey = "kImageSetting";
inline constexpr const char* kPlatformVersionFormatKey = "kVersionFormat";
// The kVersionFormat of records whose kVersion is major × 10000 + minor × 100 + patch.
inline constexpr std::int32_t kPlatformVersionFormatDotted = 2;

class Platform : public ns::Object {
public:
    // Version 0 (none recorded yet) and a new picture setting.
    Platform();
    std::string className() const override { return "Platform"; }

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    // Refuses a record it cannot trust (a negative version, a format it does not know), so that the caller
    // takes the launch as one of unknown kind rather than guessing.
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

    std::int32_t oldVersion() const { return oldVersion_; }
    void setOldVersion(std::int32_t version) { oldVersion_ = version; }
    const std::shared_ptr<ImageSetting>& imageSetting() const { return imageSetting_; }
    void setImageSetting(std::shared_ptr<ImageSetting> setting) { imageSetting_ = std::move(setting); }

    // What a previous version left behind that this one no longer wants: nothing so far.
    void setDefaultValue() {}

    // A number of the earlier format as a dotted version number: its digits read as major, minor and the
    // rest as patch, since that format could tell versions apart only while each part was one digit
    // (120 → 1.2.0 → 10200, 2 → 20000). 0 stays 0.
    static std::int32_t versionNumberFromLegacyNumber(std::int32_t legacy);

private:
    std::int32_t oldVersion_ = 0;
    std::shared_ptr<ImageSetting> imageSetting_;
};
