/*
 * Answers device queries from the "platform" group of the main bundle's settings, falling back to
 * fixed defaults when a key is absent (or, for text, empty). The vendor and advertising
 * identifiers come first from a 36-character setting, then from a per-key cache tied to the
 * sandbox generation, then from a JSON file in the library directory, where a fresh UUID is
 * written when none is stored. currentDevice hands out one static instance.
 */
#include "UIKit/Device.h"

#include <map>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/Sandbox.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/UUID.h"

namespace ui {

namespace {

// Re-reads the bundle settings on every call, so a setting changed at run time is seen by the next
// query; the returned reference stays valid only until the next call on the same thread.
const ns::Value& platformSettings() {
    static thread_local ns::Value settings;
    settings = ns::Bundle::main().settings()["platform"];
    return settings;
}

// An empty text value counts as missing and yields the fallback.
std::string textSetting(const char* key, const char* fallback) {
    auto value = platformSettings()[key].text();
    return value && !value->empty() ? *value : fallback;
}

bool boolSetting(const char* key, bool fallback) {
    auto value = platformSettings()[key].boolean();
    return value ? *value : fallback;
}

// A 36-character upper-case identifier: the setting when it has the right form, else one generated once and
// kept in the sandbox so it stays the same across launches.
std::string identifier(const char* key) {
    // Only the length is checked; a configured value is upper-cased but neither cached nor written
    // to the file.
    if (auto configured = platformSettings()[key].text(); configured && configured->size() == 36)
        return ns::uppercaseString(*configured);
    // Each key's entry pairs the sandbox generation with the value; a new entry's empty string
    // forces a read on first use.
    static std::map<std::string, std::pair<unsigned long, std::string>> cache;
    auto& cached = cache[key];
    if (cached.first == ns::sandboxGeneration() && !cached.second.empty()) return cached.second;

    std::string path = ns::libraryDirectory() + "/DeviceIdentifiers.json";
    ns::Dictionary stored;
    if (auto data = ns::dataWithContentsOfFile(path)) {
        if (auto json = ns::JSONSerialization::JSONObjectWithData(*data); json && json->dictionary())
            stored = *json->dictionary();
    }
    std::string value;
    // A stored value of the wrong length is replaced by a new UUID and the whole dictionary is
    // rewritten.
    if (auto text = stored[key].text(); text && text->size() == 36) {
        value = *text;
    } else {
        value = ns::UUID().UUIDString();
        stored.set(key, value);
        // The write's result is not checked; the value is still cached and returned for this
        // generation.
        ns::FileManager::defaultManager().createDirectoryAtPath(ns::libraryDirectory(), true);
        if (auto data = ns::JSONSerialization::dataWithJSONObject(ns::Value(stored)))
            ns::writeToFile(*data, path);
    }
    cached = {ns::sandboxGeneration(), value};
    return value;
}

}  // namespace

Device& Device::currentDevice() {
    static Device device;
    return device;
}

std::string Device::systemName() const {
    return textSetting("systemName", "iPhone OS");
}
std::string Device::systemVersion() const {
    return textSetting("systemVersion", "7.0");
}
std::string Device::model() const {
    return textSetting("model", "iPhone");
}
std::string Device::localizedModel() const {
    // Falls back to model(), which has its own default, so an unset localizedModel mirrors model.
    return textSetting("localizedModel", model().c_str());
}
std::string Device::name() const {
    return textSetting("name", "iPhone");
}
bool Device::isMultitaskingSupported() const {
    return boolSetting("multitasking", true);
}
std::string Device::machine() const {
    return textSetting("machine", "iPhone6,1");
}
std::string Device::identifierForVendor() const {
    return identifier("identifierForVendor");
}
std::string Device::advertisingIdentifier() const {
    return identifier("advertisingIdentifier");
}
bool Device::isCameraAvailable() const {
    return boolSetting("camera", false);
}

// Equal versions count as at least: "7.0" against "7.0" compares as same, not ascending, so this
// returns true.
bool systemVersionAtLeast(const std::string& version) {
    return ns::compareVersions(Device::currentDevice().systemVersion(), version) != ns::NSOrderedAscending;
}

}  // namespace ui
