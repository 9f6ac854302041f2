/*
 * Keeps keychain items as a JSON file of service, account and value entries under the sandbox's
 * Library folder. Every operation takes one process-wide mutex, loads the whole file, changes the
 * array in memory and, when something changed, writes it all back with owner-only permissions.
 * Stores and removals are then reported to the UI recorder with their service and account but
 * never the value. The batch calls share one load and one save, so their answers stand or fall
 * together.
 */
#include "Kits/Keychain.h"

#include <mutex>

#include "Dispatch/Queue.h"
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "Foundation/Log.h"
#include "Foundation/Sandbox.h"
#include "Foundation/Thread.h"
#include "Foundation/Value.h"
#include "UIKit/Recorder.h"

namespace kits {

namespace {

// One lock for the file: a read-modify-write from two threads must not lose either change.
std::mutex& fileLock() {
    static std::mutex lock;
    return lock;
}

// Owner read and write for the file, and owner-only access to the folder.
constexpr unsigned kFileMode = 0600;
constexpr unsigned kFolderMode = 0700;

// The items as stored: an array of {"service", "account", "value"}. A file that is missing or does not read
// as such holds no items.
ns::Array loadItems() {
    auto data = ns::dataWithContentsOfFile(Keychain::path());
    if (!data) return {};
    auto root = ns::JSONSerialization::JSONObjectWithData(*data);
    if (!root) return {};
    const ns::Array* items = (*root)["items"].array();
    if (!items) return {};
    // Entries missing any of the three text fields are dropped, so the next save removes them from
    // the file as well.
    ns::Array valid;
    for (const auto& item : *items) {
        if (item["service"].isText() && item["account"].isText() && item["value"].isText())
            valid.push_back(item);
    }
    return valid;
}

bool saveItems(const ns::Array& items) {
    std::string path = Keychain::path();
    std::string folder = ns::libraryDirectory() + "/Keychains";
    auto& files = ns::FileManager::defaultManager();
    if (!files.createDirectoryAtPath(folder, true)) return false;
    // The folder's mode is set on every save, whether the folder was just made or already there.
    files.setAttributes({{ns::NSFilePosixPermissions, static_cast<long>(kFolderMode)}}, folder);
    auto text = ns::JSONSerialization::stringWithJSONObject(ns::Value(ns::Dictionary{{"items", items}}));
    if (!text) return false;
    ns::Error error;
    if (!ns::writeToFile(*text, path, &error, kFileMode)) {
        // The path and the reason only: the contents are secrets.
        ns::log("Keychain: cannot write " + path + ": " + error.localizedDescription());
        return false;
    }
    return true;
}

// Answers the first matching entry, or -1. The optional text is compared with the string, so only
// a text field equal to it matches.
long indexOf(const ns::Array& items, const std::string& account, const std::string& service) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]["service"].text() == service && items[i]["account"].text() == account)
            return static_cast<long>(i);
    }
    return -1;
}

void recordWrite(const std::string& operation, const std::string& account, const std::string& service,
                 bool answer) {
    ns::Dictionary details{{"operation", operation}, {"service", service}, {"answer", answer}};
    // ui::record runs only on main. From another thread, the account and details are copied into
    // the block, because the caller's strings may be gone by the time it runs.
    if (ns::isMainThread()) {
        ui::record("keychain", account, std::move(details));
    } else {
        dispatch::Queue::main()->async([account, details] { ui::record("keychain", account, details); });
    }
}

}  // namespace

std::string Keychain::path() {
    return ns::libraryDirectory() + "/Keychains/keychain.json";
}

bool Keychain::store(const std::optional<std::string>& value, const std::string& account,
                     const std::string& service, bool updateExisting) {
    // A missing value never takes the lock or reads the file, but it is still recorded as a
    // refused store.
    bool answer = false;
    if (value) {
        std::lock_guard lock(fileLock());
        ns::Array items = loadItems();
        long index = indexOf(items, account, service);
        ns::Value item(ns::Dictionary{{"service", service}, {"account", account}, {"value", *value}});
        if (index < 0) {
            items.push_back(item);
            answer = saveItems(items);
        } else if (updateExisting) {
            items[static_cast<std::size_t>(index)] = item;
            answer = saveItems(items);
        }
    }
    // Recording happens after the lock is released, so posting to main never waits while the file
    // lock is held.
    recordWrite("store", account, service, answer);
    return answer;
}

std::optional<std::string> Keychain::read(const std::string& account, const std::string& service) {
    std::lock_guard lock(fileLock());
    ns::Array items = loadItems();
    long index = indexOf(items, account, service);
    if (index < 0) return std::nullopt;
    // loadItems kept only entries whose value is text, so this answer is present whenever an item
    // was found.
    return items[static_cast<std::size_t>(index)]["value"].text();
}

bool Keychain::remove(const std::string& account, const std::string& service) {
    bool answer = false;
    {
        std::lock_guard lock(fileLock());
        ns::Array items = loadItems();
        long index = indexOf(items, account, service);
        if (index >= 0) {
            // Only the first match is erased. A file holding the pair twice keeps the second copy.
            items.erase(items.begin() + index);
            answer = saveItems(items);
        }
    }
    recordWrite("remove", account, service, answer);
    return answer;
}

std::vector<bool> Keychain::storeItems(const std::vector<Item>& items, const std::string& service,
                                       bool updateExisting) {
    std::vector<bool> answers(items.size(), false);
    {
        std::lock_guard lock(fileLock());
        ns::Array stored = loadItems();
        bool changed = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& [account, value] = items[i];
            // An item without a value stays NO and never touches the stored array.
            if (!value) continue;
            long index = indexOf(stored, account, service);
            ns::Value item(ns::Dictionary{{"service", service}, {"account", account}, {"value", *value}});
            if (index < 0) {
                stored.push_back(item);
            } else if (updateExisting) {
                stored[static_cast<std::size_t>(index)] = item;
            } else {
                continue;
            }
            // Take three items: a new one, one missing its value, and an existing one with
            // updateExisting false. The answers are YES, NO, NO, and only the first is saved.
            answers[i] = true;
            changed = true;
        }
        // When nothing changed, no file is written and the answers stand. A failed save turns
        // every answer to NO, because none of the changes reached the disk.
        if (changed && !saveItems(stored)) answers.assign(items.size(), false);
    }
    for (std::size_t i = 0; i < items.size(); ++i) recordWrite("store", items[i].first, service, answers[i]);
    return answers;
}

std::vector<bool> Keychain::removeItems(const std::vector<std::string>& accounts,
                                        const std::string& service) {
    std::vector<bool> answers(accounts.size(), false);
    {
        std::lock_guard lock(fileLock());
        ns::Array stored = loadItems();
        bool changed = false;
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            // Each lookup sees the earlier removals, so an account listed twice answers NO the
            // second time unless the file held it twice.
            long index = indexOf(stored, accounts[i], service);
            if (index < 0) continue;
            stored.erase(stored.begin() + index);
            answers[i] = true;
            changed = true;
        }
        if (changed && !saveItems(stored)) answers.assign(accounts.size(), false);
    }
    for (std::size_t i = 0; i < accounts.size(); ++i) recordWrite("remove", accounts[i], service, answers[i]);
    return answers;
}

}  // namespace kits
