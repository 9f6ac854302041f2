/*
 * Reads the "api" group of the main bundle's settings into one process-wide cache and hands out
 * copies of its values. snapshot() compares the bundle's settings generation with the cached one
 * and re-reads every value when they differ or nothing has been loaded yet; otherwise it answers
 * from the cache. A mutex guards the cache, so each getter may be called from any thread.
 */
#include "Core/CoreSettings.h"

#include <mutex>

#include "Foundation/Bundle.h"
#include "Foundation/Log.h"

namespace CoreSettings {

namespace {

// generation only counts once loaded is true, so a first generation of 0 still causes a read.
struct Cached {
    unsigned long generation = 0;
    bool loaded = false;
    std::string baseURL, cipherKey, scramblerKey, checkText;
    std::optional<std::string> verifyCodeBaseURL;
};

// Every request reads the cipher key, so the settings document is looked at only when it changed.
Cached snapshot() {
    static std::mutex lock;
    static Cached cached;
    ns::Bundle& bundle = ns::Bundle::main();
    const unsigned long generation = bundle.settingsGeneration();
    std::lock_guard guard(lock);
    if (!cached.loaded || cached.generation != generation) {
        const ns::Value api = bundle.settings()["api"];
        cached.generation = generation;
        cached.loaded = true;
        cached.baseURL = api["baseURL"].text().value_or("");
        cached.cipherKey = api["requestCipherKey"].text().value_or("");
        cached.scramblerKey = api["scramblerKey"].text().value_or("");
        cached.checkText = api["deviceIdCheckText"].text().value_or("");
        cached.verifyCodeBaseURL = api["verifyCodeBaseURL"].text();
        // An empty verification address counts as none, so callers only need to test whether one
        // is present.
        if (cached.verifyCodeBaseURL && cached.verifyCodeBaseURL->empty()) cached.verifyCodeBaseURL.reset();
        if (cached.cipherKey.size() != 8) {
            // The length only: the key itself never goes to the console.
            ns::log("settings: api.requestCipherKey should be 8 characters, has " +
                    std::to_string(cached.cipherKey.size()));
        }
    }
    // A copy, so callers keep one consistent set of values after the lock is released, even if a
    // reload follows.
    return cached;
}

}  // namespace

std::string apiBaseURL() {
    return snapshot().baseURL;
}
std::string requestCipherKey() {
    return snapshot().cipherKey;
}
std::string scramblerKey() {
    return snapshot().scramblerKey;
}
std::string deviceIdCheckText() {
    return snapshot().checkText;
}
std::optional<std::string> verifyCodeBaseURL() {
    return snapshot().verifyCodeBaseURL;
}

}  // namespace CoreSettings
