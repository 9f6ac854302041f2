#pragma once
// The keychain stand-in: generic-password items by (service, account) with UTF-8 values, kept in one file of
// mode 0600 under the sandbox ("Library/Keychains/keychain.json"), rewritten atomically on every change.
// Values are never logged or recorded; a write is recorded with its service and account only. Any thread.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kits {

class Keychain {
public:
    // Stores the value. A missing value is refused (NO, the item stays as it was). An existing item is
    // replaced when updateExisting is YES, else left alone and answered NO. NO when the file cannot be
    // written.
    static bool store(const std::optional<std::string>& value, const std::string& account,
                      const std::string& service, bool updateExisting);
    // The item's value, or none.
    static std::optional<std::string> read(const std::string& account, const std::string& service);
    // NO for a missing item (and when the file cannot be written).
    static bool remove(const std::string& account, const std::string& service);

    // Several items of one service in a single rewrite of the file, so a crash leaves either all of them or
    // none changed. Each item is answered as store() would answer it (a missing value: NO, untouched); when
    // the file cannot be written every answer is NO.
    using Item = std::pair<std::string, std::optional<std::string>>;  // account, value
    static std::vector<bool> storeItems(const std::vector<Item>& items, const std::string& service,
                                        bool updateExisting);
    // Several items of one service removed in a single rewrite; each answered as remove() would answer it.
    static std::vector<bool> removeItems(const std::vector<std::string>& accounts,
                                         const std::string& service);

    // The file's path in the current sandbox.
    static std::string path();
};

}  // namespace kits
