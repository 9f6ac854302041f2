#pragma once
// The app bundle: a folder of resources (settings.json, string tables, pictures, texts, the shipped
// database). Any thread.
//
// Settings: the whole settings document is `<bundle>/settings.json`, with an override file laid over it: the
// file named by Bundle::setSettingsPath(), else by $DQ_SETTINGS. The override may be partial; it is
// deep-merged: dictionaries merge key by key at every level, any other value (text, number, array) replaces
// the bundle's, and a JSON null removes the key. Tests may also lay an in-memory override on top
// (setSettingsOverride), merged the same way.
//
// String tables: `localizedString(key, value, table)` reads `<table>.strings` (table "Localizable" when
// empty) from
// `<language>.lproj/` (the settings' platform.language, e.g. "zh-Hans"), else `Base.lproj/`, else the
// bundle's top folder. The file has the phone's format: `"key" = "value";` lines, /* */ and // comments,
// escapes \" \\ \n \t \r and \Uxxxx, in UTF-8 or UTF-16 with a byte-order mark.

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/NoDestructor.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Value.h"

namespace ns {

class Bundle {
public:
    static Bundle& main();

    // The host and tests choose the bundle folder. Default: $DQ_BUNDLE, else "bundle/" beside the executable.
    static void setMainBundlePath(const std::string& path);
    // The settings override file; none falls back to $DQ_SETTINGS.
    static void setSettingsPath(std::optional<std::string> path);
    // An in-memory partial override merged over everything else (tests); none removes it.
    static void setSettingsOverride(std::optional<Value> partial);

    std::string bundlePath() const;
    std::string resourcePath() const;  // the same folder: the bundle is flat, as on the phone

    // The whole settings document (a dictionary; empty when no file could be read).
    Value settings() const;
    // Changes whenever the settings or the bundle path change (things derived from settings re-read them).
    unsigned long settingsGeneration() const;

    // CFBundleIdentifier, CFBundleName, CFBundleVersion, CFBundleShortVersionString from the settings'
    // "info".
    Dictionary infoDictionary() const;
    Value objectForInfoDictionaryKey(std::string_view key) const;
    std::string bundleIdentifier() const;

    // The full path of `name.type` (type may be empty, or already part of name), or none when absent. With a
    // directory, looks in that sub-folder of the bundle.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type,
                                               std::string_view directory = {}) const;

    std::string localizedString(std::string_view key, std::string_view value = {},
                                std::string_view table = {}) const;

private:
    Bundle() = default;
    friend class NoDestructor<Bundle>;  // the one process-wide instance
};

// NSLocalizedString(key, comment): the key from the main bundle's default table.
inline std::string NSLocalizedString(std::string_view key, std::string_view /*comment*/ = {}) {
    return Bundle::main().localizedString(key, {}, {});
}

// Parses the phone's string-table format (see above) into a dictionary of texts; none on a syntax error.
std::optional<Dictionary> parseStringsFile(std::string_view text);

// Merges `over` into `base` as the settings do: dictionaries deep, other values replace, null removes.
void deepMerge(Dictionary& base, const Dictionary& over);

}  // namespace ns
