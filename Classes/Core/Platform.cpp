#include "Core/Platform.h"

#include <string>

Platform::Platform() : imageSetting_(std::make_shared<ImageSetting>()) {}

void Platform::encodeWithCoder(ns::KeyedArchiver& coder) const {
    coder.encodeInt32(oldVersion_, kPlatformVersionKey);
    coder.encodeInt32(kPlatformVersionFormatDotted, kPlatformVersionFormatKey);
    coder.encodeObject(imageSetting_, kPlatformImageSettingKey);
}

bool Platform::initWithCoder(const ns::KeyedUnarchiver& coder) {
    const std::int32_t stored = coder.decodeInt32ForKey(kPlatformVersionKey);
    if (stored < 0) return false;
    if (!coder.containsValueForKey(kPlatformVersionFormatKey)) {
        oldVersion_ = versionNumberFromLegacyNumber(stored);
    } else if (coder.decodeInt32ForKey(kPlatformVersionFormatKey) == kPlatformVersionFormatDotted) {
        oldVersion_ = stored;
    } else {
        return false;
    }
    // A record without a usable setting would stop every remote picture for good (it is saved back as it
    // was read); the setting a new record gets is the one the user never changed.
    imageSetting_ = coder.decodeObjectForKey(kPlatformImageSettingKey).objectAs<ImageSetting>();
    if (!imageSetting_) imageSetting_ = std::make_shared<ImageSetting>();
    return true;
}

std::int32_t Platform::versionNumberFromLegacyNumber(std::int32_t legacy) {
    if (legacy <= 0) return 0;
    const std::string digits = std::to_string(legacy);
    const std::int32_t major = digits[0] - '0';
    const std::int32_t minor = digits.size() > 1 ? digits[1] - '0' : 0;
    // At most two digits of patch, so that the number stays below the next minor.
    const std::int32_t patch = digits.size() > 2 ? std::stoi(digits.substr(2, 2)) : 0;
    return major * 10000 + minor * 100 + patch;
}
