#pragma once
// The user defaults (any thread): small values kept in Library/Preferences/<bundle id>.plist (a binary
// property list). Loaded on first use; synchronize() writes the file at once, atomically. When the sandbox
// home changes (tests), the defaults are read again from the new home and unsaved changes are dropped.

#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Value.h"

namespace ns {

class UserDefaults {
public:
    static UserDefaults& standard();
    static UserDefaults& standardUserDefaults() { return standard(); }
    // Forgets everything in memory (registered defaults too); the next use reads the file again.
    static void resetStandardUserDefaults();

    // The stored value, else the registered default, else missing.
    Value objectForKey(const std::string& key);
    // Stores a property-list value (text, number, bool, data, date, array, dictionary of these). A missing or
    // null value removes the key. Anything else (an object, a null inside an array) is refused: NO, nothing
    // stored.
    bool setObject(const Value& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    void setBool(bool value, const std::string& key) { setObject(Value(value), key); }
    void setInteger(long value, const std::string& key) { setObject(Value(value), key); }
    void setDouble(double value, const std::string& key) { setObject(Value(value), key); }
    void setFloat(float value, const std::string& key) { setObject(Value(double{value}), key); }

    // Lenient reads, as on the phone: numbers from numbers or texts, NO / 0 when absent.
    long integerForKey(const std::string& key);
    bool boolForKey(const std::string& key);
    double doubleForKey(const std::string& key);
    float floatForKey(const std::string& key) { return static_cast<float>(doubleForKey(key)); }
    // A text, or the text of a number; none otherwise.
    std::optional<std::string> stringForKey(const std::string& key);
    std::optional<Data> dataForKey(const std::string& key);
    std::optional<Array> arrayForKey(const std::string& key);
    std::optional<Dictionary> dictionaryForKey(const std::string& key);

    // Defaults used for keys with no stored value; never written to disk.
    void registerDefaults(const Dictionary& defaults);
    Dictionary dictionaryRepresentation();

    // Writes the file now; NO when it could not be written (the previous file stays).
    bool synchronize();

    std::string filePath();  // where the defaults live in the current home

private:
    UserDefaults() = default;
    void loadLocked();

    std::mutex lock_;
    std::mutex writeLock_;  // one synchronize at a time, so the file never goes back to an older snapshot
    bool loaded_ = false;
    unsigned long generation_ = 0;
    std::string path_;
    Dictionary values_;
    Dictionary registered_;
};

}  // namespace ns
