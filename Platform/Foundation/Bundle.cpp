/*
 * Finds the bundle folder, builds the settings document by layering overrides over the bundle's
 * settings.json, and looks up localized strings in .strings tables that it parses and caches. All
 * mutable state lives in one process-wide BundleState behind one mutex. Each setter replaces one
 * input, drops the cached settings and bumps generation; settings() rebuilds the merged document
 * on its next call. localizedString reads the language from settings and finds a table through
 * pathForResource. It parses each table file once and keeps it by path until setMainBundlePath
 * clears the cache.
 */
#include "Foundation/Bundle.h"

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/Log.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/Path.h"

namespace ns {

namespace {

struct BundleState {
    std::mutex lock;
    std::optional<std::string> path;          // chosen bundle folder, else the default
    std::optional<std::string> settingsPath;  // chosen override file, else $DQ_SETTINGS
    std::optional<Value> settingsOverride;
    std::optional<Value> settings;  // cached merged document
    // Every setter bumps this, so a caller that reads it twice and sees different values knows the
    // inputs changed in between; it starts at 1.
    unsigned long generation = 1;
    // Held as shared pointers to const, so a lookup can go on reading a table after it has let go
    // of the lock.
    std::map<std::string, std::shared_ptr<const Dictionary>> tables;  // string tables by file path
};

BundleState& state() {
    static ns::NoDestructor<BundleState> s;  // lives for the process
    return *s;
}

std::string defaultBundlePath() {
    // A non-empty DQ_BUNDLE wins. Otherwise the folder named bundle beside the executable is used,
    // or the relative path "bundle" when the executable's path cannot be read.
    if (const char* env = std::getenv("DQ_BUNDLE"); env && *env) return env;
    std::string exe(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0) return "bundle";
    // readlink does not terminate its result, so the buffer is cut to the byte count it returned.
    exe.resize(static_cast<std::size_t>(n));
    return stringByAppendingPathComponent(stringByDeletingLastPathComponent(exe), "bundle");
}

// Returns the file's top-level JSON object. `required` only decides whether an unreadable file is
// logged; a file that reads but is not an object is always logged.
std::optional<Dictionary> readSettingsFile(const std::string& path, bool required) {
    auto data = dataWithContentsOfFile(path);
    if (!data) {
        if (required) log("settings: cannot read " + path);
        return std::nullopt;
    }
    Error error;
    auto parsed = JSONSerialization::JSONObjectWithData(*data, 0, &error);
    if (!parsed || !parsed->dictionary()) {
        // The file's contents are never logged: they hold keys.
        log("settings: " + path + " is not a JSON object");
        return std::nullopt;
    }
    return *parsed->dictionary();
}

// Layers apply in order, each overriding the one before: the bundle's settings.json (skipped
// silently when missing), then the override file or else $DQ_SETTINGS, then the in-memory
// override. Example: settings.json {a:{x:1,y:2}} under an override {a:{y:3}} gives {a:{x:1,y:3}}.
Value loadSettings(const std::string& bundle, const std::optional<std::string>& overridePath,
                   const std::optional<Value>& overrideValue) {
    Dictionary merged = readSettingsFile(stringByAppendingPathComponent(bundle, "settings.json"), false)
                            .value_or(Dictionary{});
    std::string over = overridePath.value_or("");
    if (over.empty()) {
        if (const char* env = std::getenv("DQ_SETTINGS"); env && *env) over = env;
    }
    if (!over.empty()) {
        if (auto partial = readSettingsFile(over, true)) deepMerge(merged, *partial);
    }
    if (overrideValue && overrideValue->dictionary()) deepMerge(merged, *overrideValue->dictionary());
    return Value(std::move(merged));
}

// ---- string tables ----

class StringsParser {
public:
    explicit StringsParser(std::string_view text) : s_(text) {}

    // Accepts a sequence of `key = value;` or `key;` entries, separated by white space and
    // comments. Any malformed entry rejects the whole text. A text holding only white space and
    // comments gives an empty dictionary.
    std::optional<Dictionary> parse() {
        Dictionary out;
        while (true) {
            if (!skipSpace()) return std::nullopt;
            if (pos_ >= s_.size()) return out;
            auto key = token();
            if (!key || !skipSpace()) return std::nullopt;
            std::string value = *key;  // "key"; alone means key = key
            if (peek() == '=') {
                ++pos_;
                if (!skipSpace()) return std::nullopt;
                auto v = token();
                if (!v || !skipSpace()) return std::nullopt;
                value = *v;
            }
            // peek yields a NUL character at the end of the text, so a text that stops before the
            // ';' fails here.
            if (peek() != ';') return std::nullopt;
            ++pos_;
            out.set(*key, value);
        }
    }

private:
    char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }

    // Skips white space and comments; NO on an unterminated comment.
    bool skipSpace() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (s_.substr(pos_, 2) == "//") {
                while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
            } else if (s_.substr(pos_, 2) == "/*") {
                auto end = s_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) return false;
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // These are the characters allowed in an unquoted token; a bare token stops at the first
    // character not in this set.
    static bool isBareChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '$' || c == '.' || c == '/' || c == ':' || c == '-';
    }

    std::optional<std::string> token() {
        if (peek() != '"') {
            std::size_t start = pos_;
            while (pos_ < s_.size() && isBareChar(s_[pos_])) ++pos_;
            // Neither a quote nor a bare character stands here (for example '=' where a key is
            // expected), so the entry is malformed.
            if (pos_ == start) return std::nullopt;
            return std::string(s_.substr(start, pos_ - start));
        }
        ++pos_;
        std::string out;
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the string unterminated.
            if (pos_ >= s_.size()) return std::nullopt;
            char e = s_[pos_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case 'U':
                case 'u': {
                    if (pos_ + 4 > s_.size()) return std::nullopt;
                    char32_t unit = 0;
                    for (int k = 0; k < 4; ++k) {
                        char h = s_[pos_++];
                        int d = (h >= '0' && h <= '9')   ? h - '0'
                                : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                                : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                         : -1;
                        if (d < 0) return std::nullopt;
                        unit = unit * 16 + static_cast<char32_t>(d);
                    }
                    // A high surrogate followed by an escaped low one forms one character.
                    if (unit >= 0xD800 && unit <= 0xDBFF && s_.substr(pos_, 2) == "\\U") {
                        std::size_t save = pos_;
                        pos_ += 2;
                        char32_t low = 0;
                        bool ok = pos_ + 4 <= s_.size();
                        for (int k = 0; ok && k < 4; ++k) {
                            char h = s_[pos_++];
                            int d = (h >= '0' && h <= '9')   ? h - '0'
                                    : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                                    : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                             : -1;
                            if (d < 0)
                                ok = false;
                            else
                                low = low * 16 + static_cast<char32_t>(d);
                        }
                        if (ok && low >= 0xDC00 && low <= 0xDFFF) {
                            // Example: \UD83D followed by \UDE00 gives 0x10000 + (0x3D << 10) +
                            // 0x200 = 0x1F600.
                            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            // Otherwise the second escape is left unread for the next loop, and
                            // the high surrogate is appended on its own.
                            pos_ = save;
                        }
                    }
                    appendUTF8(out, unit);
                    break;
                }
                default:
                    // Any other escaped character is kept as it is, so \' gives '.
                    out += e;
                    break;
            }
        }
        return std::nullopt;  // unterminated
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

std::optional<std::string> decodeStringsFile(const Data& data) {
    // A UTF-16 byte-order mark, in either byte order, sends the bytes to the UTF-16 decoder;
    // everything else must be UTF-8.
    if (data.size() >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
        return stringWithData(data, NSUTF16StringEncoding);
    std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    // A leading three-byte prefix, when present, is dropped so that it does not reach the text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Invalid UTF-8 makes the caller treat the table as unreadable.
    if (!isValidUTF8(bytes)) return std::nullopt;
    return std::string(bytes);
}

}  // namespace

// A null value in over deletes that key from base. Where both sides hold dictionaries, they merge
// key by key, recursively; anything else replaces base's value. Example: base {a:{x:1}, b:2}
// merged with over {a:{y:3}, b:null} gives {a:{x:1,y:3}}.
void deepMerge(Dictionary& base, const Dictionary& over) {
    for (const auto& [key, value] : over) {
        if (value.isNull()) {
            base.remove(key);
            continue;
        }
        Value* existing = base.find(key);
        if (existing && existing->dictionary() && value.dictionary()) {
            deepMerge(*existing->dictionary(), *value.dictionary());
        } else {
            base.set(key, value);
        }
    }
}

std::optional<Dictionary> parseStringsFile(std::string_view text) {
    return StringsParser(text).parse();
}

Bundle& Bundle::main() {
    static ns::NoDestructor<Bundle> bundle;
    return *bundle;
}

// Changing the folder drops both the merged settings and every cached string table, because both
// were read from the old folder.
void Bundle::setMainBundlePath(const std::string& path) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.path = path;
    s.settings.reset();
    s.tables.clear();
    ++s.generation;
}

// String tables stay cached here. They are keyed by full path, so a changed language only picks
// different paths.
void Bundle::setSettingsPath(std::optional<std::string> path) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.settingsPath = std::move(path);
    s.settings.reset();
    ++s.generation;
}

void Bundle::setSettingsOverride(std::optional<Value> partial) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.settingsOverride = std::move(partial);
    s.settings.reset();
    ++s.generation;
}

std::string Bundle::bundlePath() const {
    auto& s = state();
    std::lock_guard guard(s.lock);
    // The default is computed once and then kept, so later changes to DQ_BUNDLE have no effect.
    if (!s.path) s.path = defaultBundlePath();
    return *s.path;
}

std::string Bundle::resourcePath() const {
    return bundlePath();
}

Value Bundle::settings() const {
    auto& s = state();
    std::lock_guard guard(s.lock);
    // The document is built on first use under the lock, so first callers that arrive together
    // wait for one load. Each caller gets a copy.
    if (!s.settings) {
        if (!s.path) s.path = defaultBundlePath();
        s.settings = loadSettings(*s.path, s.settingsPath, s.settingsOverride);
    }
    return *s.settings;
}

unsigned long Bundle::settingsGeneration() const {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.generation;
}

Dictionary Bundle::infoDictionary() const {
    Value all = settings();
    // A missing "info" entry, or one that is not a dictionary, gives an empty dictionary.
    if (auto info = all["info"].dictionary()) return *info;
    return {};
}

Value Bundle::objectForInfoDictionaryKey(std::string_view key) const {
    return infoDictionary()[key];
}

std::string Bundle::bundleIdentifier() const {
    return objectForInfoDictionaryKey("CFBundleIdentifier").text().value_or("");
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                   std::string_view directory) const {
    // An empty name finds nothing. A type, when given, becomes the extension: ("Localizable",
    // "strings") looks for Localizable.strings.
    if (name.empty()) return std::nullopt;
    std::string file(name);
    if (!type.empty()) file = stringByAppendingPathExtension(file, type);
    // Names come from the app's code, but keep them inside the bundle all the same.
    for (const auto& part : pathComponents(file))
        if (part == "..") return std::nullopt;
    for (const auto& part : pathComponents(directory))
        if (part == "..") return std::nullopt;
    std::string folder = bundlePath();
    if (!directory.empty()) folder = stringByAppendingPathComponent(folder, directory);
    std::string path = stringByAppendingPathComponent(folder, file);
    bool isDirectory = false;
    // Either a file or a folder at the path counts as found.
    if (!FileManager::defaultManager().fileExistsAtPath(path, &isDirectory)) return std::nullopt;
    return path;
}

std::string Bundle::localizedString(std::string_view key, std::string_view value,
                                    std::string_view table) const {
    // Folders are tried in order: the language's .lproj when platform.language is set, then
    // Base.lproj, then the bundle root.
    std::string tableName = table.empty() ? "Localizable" : std::string(table);
    std::string language = settings()["platform"]["language"].text().value_or("");
    std::vector<std::string> folders;
    if (!language.empty()) folders.push_back(language + ".lproj");
    folders.push_back("Base.lproj");
    folders.push_back("");
    for (const auto& folder : folders) {
        auto path = pathForResource(tableName, "strings", folder);
        if (!path) continue;
        std::shared_ptr<const Dictionary> entries;
        {
            auto& s = state();
            std::lock_guard guard(s.lock);
            if (auto it = s.tables.find(*path); it != s.tables.end()) entries = it->second;
        }
        // Parsing happens outside the lock. Two threads may both parse the same file, and
        // whichever stores last keeps its copy in the cache.
        if (!entries) {
            Dictionary parsed;
            auto data = dataWithContentsOfFile(*path);
            auto text = data ? decodeStringsFile(*data) : std::nullopt;
            if (auto read = text ? parseStringsFile(*text) : std::nullopt)
                parsed = std::move(*read);
            else
                log("strings: cannot read the table " + *path);
            // A table that fails to read or parse is cached empty. Its failure is logged once per
            // cache, and its lookups fall back to the defaults below.
            entries = std::make_shared<const Dictionary>(std::move(parsed));
            auto& s = state();
            std::lock_guard guard(s.lock);
            s.tables[*path] = entries;
        }
        if (auto found = (*entries)[key].text()) return *found;
        break;  // the first table found is the one that answers, as on the phone
    }
    // Without a table entry the caller's value is returned, or the key itself when that value is
    // empty.
    return value.empty() ? std::string(key) : std::string(value);
}

}  // namespace ns
