#pragma once
// PlatformManager: which version of the app runs, what kind of launch this is (a fresh install, an install
// over an older version, or neither), and whether remote pictures may be downloaded now. Its per-install
// record is platform.plist in the user directory. The core makes the one instance through its
// platform manager factory and drives it; everything but the class operations and canDownloadImages runs on
// main (debug builds check it at the start-up steps and the network change).
//
// A launch counts as a fresh install only when no record exists. A record that exists but cannot be read
// makes the launch one of unknown kind: nothing is cleared, no upgrade runs, and a new record is written at
// the end of start-up. A fresh install clears only the cache folders. The record is written, whole and
// atomically, as soon as start-up has recorded the running version, and again on entering the background.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Core/CoreDunMarHandler.h"
#include "Core/Platform.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Object.h"

inline constexpr const char* kPlatformRecordFileName = "platform.plist";

class PlatformManager : public ns::Object, public CoreDunMarHandler, public CoreDunMarUpgradeSource {
public:
    // Both launch flags NO, no record yet; listens to the reachability changes from now on.
    PlatformManager();
    ~PlatformManager() override;
    std::string className() const override { return "PlatformManager"; }

    // --- The running version (any thread)
    // The bundle's CFBundleShortVersionString, as every request's FROM carries it; none when the bundle has
    // no such text.
    static std::optional<std::string> currentAppVersion();
    // The number of a version text: its first three dotted parts (the leading digits of each, 0 without)
    // as major × 10000 + minor × 100 + patch, minor and patch at most 99. "1.2" 10200, "1.10" 11000,
    // "2" 20000; a text without digits 0, which never counts as newer than anything.
    static std::int32_t changeVersionFromStringToInt(std::string_view version);
    static std::int32_t appVersionNumInBundle();
    // Nothing asks the server about newer builds.
    static std::optional<std::string> newestVersionOnLine() { return std::nullopt; }
    static std::optional<std::string> appDownloadUrl() { return std::nullopt; }
    static bool hasNewVersion() { return false; }

    // --- Lifecycle (main)
    // Reads the record and decides the kind of launch; a second call does nothing. On an upgrade the data
    // manager converts its data from inside this call (CoreDunMar::updateBeforeLoad).
    void load() override;
    // Writes the record now; nothing before load.
    void save() override;
    // The end of start-up: the record takes the running version's number and is written at once.
    void sychronizeVersion();
    // The launch-kind decision on the loaded record; nothing for a record that could not be read.
    void appInstallStatistics();
    void clearPlatformPreVersionData();
    // A general internet monitor changed: the picture answer is worked out again with its status.
    void notifyNetWorkChange(const ns::Notification& notification);

    // --- The install being replaced, for the core's upgrade hook
    std::optional<long> coverInstallOldVersion() const override;

    // --- Fields (any thread)
    std::shared_ptr<Platform> platform() const;
    void setPlatform(std::shared_ptr<Platform> platform);
    bool isNewInstall() const;
    void setIsNewInstall(bool value);
    bool isCoverInstall() const;
    void setIsCoverInstall(bool value);
    // Whether this launch found a record it could not read (its kind is then unknown).
    bool isRecordUnreadable() const;

    // The image loader's question: the record's answer; NO before the record is loaded.
    bool canDownloadImages() const;

    // Where the record lives: platform.plist in the core's user directory.
    static std::string recordPath();

private:
    mutable std::mutex mutex_;  // the image loader reads from its own threads
    std::shared_ptr<Platform> platform_;
    bool isNewInstall_ = false;
    bool isCoverInstall_ = false;
    bool recordUnreadable_ = false;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
