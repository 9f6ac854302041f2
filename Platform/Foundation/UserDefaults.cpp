/*
 * Keeps one process-wide defaults object whose stored values load lazily from a binary property
 * list and reach disk only through synchronize(). Each accessor takes lock_ and calls
 * loadLocked(), which rereads the file when sandboxGeneration() has moved and drops values not yet
 * synchronised. Registered defaults sit beside the stored ones and answer only for keys with no
 * stored value.
 */
#include "Foundation/UserDefaults.h"

#include <memory>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/Path.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/PropertyListSerialization.h"
#include "Foundation/Sandbox.h"

namespace ns {

namespace {

std::string defaultsPath() {
    // Falls back to a fixed identifier when the bundle's is empty, holds '/', or starts with '.',
    // so "../x" cannot name a file outside the preferences folder.
    std::string identifier = Bundle::main().bundleIdentifier();
    // The identifier comes from settings; keep it a plain file name.
    if (identifier.empty() || identifier.find('/') != std::string::npos || identifier[0] == '.')
        identifier = "com.dunmar.mavelotte";
    return stringByAppendingPathComponent(preferencesDirectory(), identifier + ".plist");
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    // Lives for the process: written at termination.
    static ProcessWide<std::shared_ptr<UserDefaults>> defaults(
        "ns::UserDefaults::standard", [] { return std::shared_ptr<UserDefaults>(new UserDefaults()); });
    return *defaults.get();
}

void UserDefaults::resetStandardUserDefaults() {
    auto& d = standard();
    std::lock_guard guard(d.lock_);
    // With loaded_ false, the next access recomputes the path and rereads the file even when the
    // sandbox generation is unchanged.
    d.loaded_ = false;
    d.values_.clear();
    d.registered_.clear();
}

// The caller holds lock_. Registered defaults survive a reload. An unreadable file leaves the
// values empty without a log; a file that is not a dictionary is logged.
void UserDefaults::loadLocked() {
    unsigned long generation = sandboxGeneration();
    if (loaded_ && generation == generation_) return;
    loaded_ = true;
    generation_ = generation;
    path_ = defaultsPath();
    values_.clear();
    auto data = dataWithContentsOfFile(path_);
    if (!data) return;
    auto value = PropertyListSerialization::propertyListWithData(*data);
    if (value && value->dictionary())
        values_ = *value->dictionary();
    else
        log("defaults: " + path_ + " is not a property-list dictionary; starting empty");
}

Value UserDefaults::objectForKey(const std::string& key) {
    std::lock_guard guard(lock_);
    loadLocked();
    if (const Value* v = values_.find(key)) return *v;
    return registered_[key];
}

bool UserDefaults::setObject(const Value& value, const std::string& key) {
    // This check must stay before any lock_guard: removeObjectForKey locks lock_ itself, and
    // std::mutex is not recursive.
    if (value.isNil()) {
        removeObjectForKey(key);
        return true;
    }
    if (!PropertyListSerialization::isValidPropertyList(value)) {
        log("defaults: refused a value for \"" + key + "\" that is not a property list");
        return false;
    }
    std::lock_guard guard(lock_);
    loadLocked();
    values_.set(key, value);
    return true;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard guard(lock_);
    loadLocked();
    values_.remove(key);
}

long UserDefaults::integerForKey(const std::string& key) {
    return objectForKey(key).integerValue();
}

bool UserDefaults::boolForKey(const std::string& key) {
    return objectForKey(key).boolValue();
}

double UserDefaults::doubleForKey(const std::string& key) {
    return objectForKey(key).doubleValue();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) {
    Value v = objectForKey(key);
    if (auto text = v.text()) return text;
    // Numbers come back through description(): 42 gives "42", true gives "1", and 2.5 gives "2.5".
    if (v.isNumber()) return v.description();
    return std::nullopt;
}

std::optional<Data> UserDefaults::dataForKey(const std::string& key) {
    Value v = objectForKey(key);
    if (auto data = v.data()) return *data;
    return std::nullopt;
}

std::optional<Array> UserDefaults::arrayForKey(const std::string& key) {
    Value v = objectForKey(key);
    if (auto array = v.array()) return *array;
    return std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(const std::string& key) {
    Value v = objectForKey(key);
    if (auto dictionary = v.dictionary()) return *dictionary;
    return std::nullopt;
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard guard(lock_);
    for (const auto& [key, value] : defaults) registered_.set(key, value);
}

Dictionary UserDefaults::dictionaryRepresentation() {
    std::lock_guard guard(lock_);
    loadLocked();
    // Stored values are set over the registered ones, so a key present in both reports the stored
    // value.
    Dictionary all = registered_;
    for (const auto& [key, value] : values_) all.set(key, value);
    return all;
}

bool UserDefaults::synchronize() {
    // Keeps two calls from interleaving their writes; writeLock_ is always taken before lock_, an
    // order to keep so the two cannot deadlock.
    std::lock_guard writing(writeLock_);
    Dictionary snapshot;
    std::string path;
    {
        std::lock_guard guard(lock_);
        loadLocked();
        // Snapshot and path are copied out so encoding and writing run without lock_; changes made
        // meanwhile reach disk only at the next synchronize.
        snapshot = values_;
        path = path_;
    }
    auto data = PropertyListSerialization::dataWithPropertyList(
        Value(std::move(snapshot)), PropertyListSerialization::NSPropertyListBinaryFormat_v1_0);
    if (!data) return false;
    Error error;
    if (!writeToFile(*data, path, &error)) {
        log("defaults: cannot write " + path + ": " + error.localizedDescription());
        return false;
    }
    return true;
}

std::string UserDefaults::filePath() {
    std::lock_guard guard(lock_);
    loadLocked();
    return path_;
}

}  // namespace ns
