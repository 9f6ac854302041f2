/*
 * Answers questions about the device: its screen, Wi-Fi, machine name, landscape orientation,
 * system major version and a numeric model code. The major version, the machine text and the model
 * code are worked out on first use and kept in one process-wide KeptFacts. Later calls therefore
 * return the first answer even when they pass a different device. hx_deviceModel goes through
 * hx_deviceModelString and modelOf, which splits the machine text at its comma into a family, a
 * major number and a minor number.
 */
#include "Utility/UIDeviceHelpers.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "Foundation/ProcessWide.h"
#include "Foundation/Value.h"
#include "Net/Reachability.h"
#include "UIKit/Application.h"
#include "UIKit/Device.h"
#include "UIKit/Screen.h"
#include "Utility/HXGlobalUtil.h"

namespace UIDeviceHelpers {

namespace {

// Kept for the process from the first question; main thread only.
struct KeptFacts {
    std::optional<int> majorVersion;
    std::optional<std::string> modelString;
    std::optional<int> model;
};

KeptFacts& kept() {
    // Each field starts empty and is filled by the first function that asks for it.
    static ns::ProcessWide<KeptFacts> facts("UIDeviceHelpers kept facts", [] { return KeptFacts(); });
    return facts.get();
}

// The status bar's landscape orientations: left 4, right 3.
constexpr long kOrientationLandscapeRight = 3;
constexpr long kOrientationLandscapeLeft = 4;

// Codes are 3000 for the first generation, 3001 to 3006 by major and minor number, and 3 for any
// iPad this table does not place. Example: "iPad2,5" has major 2 and minor 5, so it gives 3004;
// "iPad2,0" falls through to 3.
int iPadModel(int major, int minor) {
    // The second and later generations share a major number between two models, told apart by the minor.
    switch (major) {
        case 1:
            return 3000;
        case 2:
            if (minor >= 1 && minor <= 4) return 3001;
            return minor > 4 ? 3004 : 3;
        case 3:
            if (minor >= 1 && minor <= 3) return 3002;
            return minor > 3 ? 3003 : 3;
        case 4:
            if (minor >= 1 && minor <= 3) return 3005;
            return minor > 3 ? 3006 : 3;
        default:
            return 3;
    }
}

int modelOf(const std::string& modelString) {
    const std::size_t comma = modelString.find(',');
    // The part before the comma is trimmed and must be text. The part after it, when there is one,
    // is trimmed and becomes the minor number, with -1 as its default.
    const ns::Value first = HXStringValueWithDefault(
        ns::Value(*HXGlobalUtil::trimString(modelString.substr(0, comma))), ns::Value());
    ns::Value second;
    if (comma != std::string::npos) second = *HXGlobalUtil::trimString(modelString.substr(comma + 1));
    if (!first.isText()) return 0;
    const std::string part1 = *first.text();

    std::string family = part1;
    int major = -1;
    // The family is the text up to the first digit, and the major number is the rest. Example:
    // "iPhone5" gives the family "iPhone" and the major 5. With no digit, the whole part is the
    // family and the major stays -1.
    if (const std::size_t digit = part1.find_first_of("0123456789"); digit != std::string::npos) {
        family = part1.substr(0, digit);
        major = HXIntValueWithDefault(ns::Value(part1.substr(digit)), -1);
    }
    const int minor = HXIntValueWithDefault(second, -1);

    // Known generations map to 1000–1004 and 2000–2005. An iPod or iPhone generation outside those
    // ranges gives 1 or 2, and a text starting with "x86" gives 4. Example: "iPhone6,1" gives
    // 2005.
    if (family == "iPod") return major >= 1 && major <= 5 ? 1000 + major - 1 : 1;
    if (family == "iPad") return iPadModel(major, minor);
    if (family == "iPhone") return major >= 1 && major <= 6 ? 2000 + major - 1 : 2;
    if (part1.starts_with("x86")) return 4;
    return 0;
}

}  // namespace

bool isRetinaDisplay(const ui::Device&) {
    return ui::Screen::mainScreen().scale() > 1.0;
}

bool is4InchRetinaDisplay(const ui::Device&) {
    // Compares the exact point height, 568, of the 4-inch screens.
    return ui::Screen::mainScreen().bounds().size.height == 568;
}

bool isWIFIConnected(const ui::Device&) {
    return net::Reachability::reachabilityForLocalWiFi()->currentReachabilityStatus() ==
           net::ReachableViaWiFi;
}

std::string platform() {
    return ui::Device::currentDevice().machine();
}

// Looks up the machine text by exact match; any text not in the table is returned unchanged.
std::string getReturnPlat(const std::string& platform) {
    static const std::pair<const char*, const char*> names[] = {
        {"iPhone1,1", "iPhone 2G"},
        {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4"},
        {"iPhone3,2", "iPhone 4"},
        {"iPhone3,3", "iPhone 4 (CDMA)"},
        {"iPhone4,1", "iPhone 4S"},
        {"iPhone5,1", "iPhone 5"},
        {"iPhone5,2", "iPhone 5 (GSM+CDMA)"},
        {"iPhone5,3", "iPhone 5C"},
        {"iPhone5,4", "iPhone 5C (Global)"},
        {"iPhone6,1", "iPhone 5S"},
        {"iPhone6,2", "iPhone 5S (Global)"},
        {"iPod1,1", "iPod Touch (1 Gen)"},
        {"iPod2,1", "iPod Touch (2 Gen)"},
        {"iPod3,1", "iPod Touch (3 Gen)"},
        {"iPod4,1", "iPod Touch (4 Gen)"},
        {"iPod5,1", "iPod Touch (5 Gen)"},
        {"iPad1,1", "iPad"},
        {"iPad1,2", "iPad 3G"},
        {"iPad2,1", "iPad 2 (WiFi)"},
        {"iPad2,2", "iPad 2"},
        {"iPad2,3", "iPad 2 (CDMA)"},
        {"iPad2,4", "iPad 2"},
        {"iPad2,5", "iPad Mini (WiFi)"},
        {"iPad2,6", "iPad Mini"},
        {"iPad2,7", "iPad Mini (GSM+CDMA)"},
        {"iPad3,1", "iPad 3 (WiFi)"},
        {"iPad3,2", "iPad 3 (GSM+CDMA)"},
        {"iPad3,3", "iPad 3"},
        {"iPad3,4", "iPad 4 (WiFi)"},
        {"iPad3,5", "iPad 4"},
        {"iPad3,6", "iPad 4 (GSM+CDMA)"},
        {"i386", "Simulator"},
        {"x86_64", "Simulator"},
    };
    for (const auto& [model, name] : names)
        if (platform == model) return name;
    return platform;
}

std::string getStandardPlat() {
    return getReturnPlat(platform());
}

bool isDeviceOrientationLandscape() {
    const long orientation = ui::Application::sharedApplication().statusBarOrientation();
    // Portrait orientations and any other values count as not landscape.
    return orientation == kOrientationLandscapeLeft || orientation == kOrientationLandscapeRight;
}

int majorVersionOfSystemVersion(std::string_view systemVersion) {
    // Example: if the leading number of "7.1.2" reads as 7.1, the conversion truncates it to 7.
    const double value = ns::leadingDouble(systemVersion);
    // A version text from the settings may be anything; out-of-range numbers must not reach the conversion.
    if (std::isnan(value)) return 0;
    // Clamping first keeps the conversion to int defined for huge values.
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(value);
}

int hx_majorVersion(const ui::Device& device) {
    auto& major = kept().majorVersion;
    // The version is read from the first device passed and kept; devices passed later are not
    // consulted.
    if (!major) major = majorVersionOfSystemVersion(device.systemVersion());
    return *major;
}

bool hx_isIOS5OrEarlier(const ui::Device& device) {
    return hx_majorVersion(device) < 6;
}
bool hx_isIOS6OrEarlier(const ui::Device& device) {
    return hx_majorVersion(device) < 7;
}
bool hx_isIOS7OrLater(const ui::Device& device) {
    return hx_majorVersion(device) >= 7;
}

bool hx_shouldEnableTabBarBlurEffect(const ui::Device& device) {
    // Model 2002 is the "iPhone3,x" generation, which gets no blur even on version 7 or later.
    return hx_isIOS7OrLater(device) && hx_deviceModel(device) != 2002;
}

std::string hx_deviceModelString(const ui::Device& device) {
    auto& modelString = kept().modelString;
    if (!modelString) {
        std::string machine = device.machine();
        // An empty machine text is kept as "Unknown". modelOf reads it as the family "Unknown"
        // with no digits, so the model code is 0.
        modelString = machine.empty() ? "Unknown" : std::move(machine);
    }
    return *modelString;
}

int deviceModelOfModelString(const std::string& modelString) {
    // A text it does not recognise reads as 0.
    return modelOf(modelString);
}

int hx_deviceModel(const ui::Device& device) {
    auto& model = kept().model;
    // The code is derived from the kept machine text, so it stays consistent with
    // hx_deviceModelString.
    if (!model) model = deviceModelOfModelString(hx_deviceModelString(device));
    return *model;
}

}  // namespace UIDeviceHelpers
