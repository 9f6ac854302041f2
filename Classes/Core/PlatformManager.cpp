#include "Core/PlatformManager.h"

#include <algorithm>

#include "Core/CoreDunMar.h"
#include "Core/CoreDunMarCacheClearing.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Log.h"
#include "Foundation/Path.h"
#include "Foundation/Thread.h"
#include "Net/Reachability.h"

std::shared_ptr<PlatformManager> CoreDunMar::platformManager() const {
    return std::dynamic_pointer_cast<PlatformManager>(managerObject(Manager::Platform));
}

namespace {

// The largest major part whose number still fits 32 bits with any minor and patch.
constexpr std::int64_t kMaximumMajor = 214747;
constexpr std::int64_t kMaximumMinorOrPatch = 99;

// The value of a part's leading decimal digits; 0 when it starts with none.
std::int64_t leadingDigitsValue(std::string_view part) {
    std::int64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        value = std::min<std::int64_t>(value * 10 + (c - '0'), kMaximumMajor);
    }
    return value;
}

}  // namespace

PlatformManager::PlatformManager() {
    // The managers are made before any shared pointer to them exists, so the handler holds `this`; the
    // observation is a member and ends with the manager.
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        net::kHXNetworkReachabilityChangedNotification, nullptr,
        [this](const ns::Notification& notification) { notifyNetWorkChange(notification); }));
}

PlatformManager::~PlatformManager() = default;

// ---- The running version

std::optional<std::string> PlatformManager::currentAppVersion() {
    return ns::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString").text();
}

std::int32_t PlatformManager::changeVersionFromStringToInt(std::string_view version) {
    std::int64_t parts[3] = {0, 0, 0};
    std::size_t index = 0;
    std::size_t start = 0;
    while (index < 3 && start <= version.size()) {
        const std::size_t dot = version.find('.', start);
        const std::string_view part =
            version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        parts[index++] = leadingDigitsValue(part);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    const std::int64_t number = std::min(parts[0], kMaximumMajor) * 10000 +
                                std::min(parts[1], kMaximumMinorOrPatch) * 100 +
                                std::min(parts[2], kMaximumMinorOrPatch);
    return static_cast<std::int32_t>(number);
}

std::int32_t PlatformManager::appVersionNumInBundle() {
    return changeVersionFromStringToInt(currentAppVersion().value_or(""));
}

// ---- Lifecycle

std::string PlatformManager::recordPath() {
    return ns::stringByAppendingPathComponent(CoreDunMar::sharedCore()->userPath(), kPlatformRecordFileName);
}

void PlatformManager::load() {
    if (platform()) return;
    const std::string path = recordPath();
    const bool existed = ns::FileManager::defaultManager().fileExistsAtPath(path);
    auto record = ns::KeyedUnarchiver::unarchiveObjectWithFile(path).objectAs<Platform>();
    const bool unreadable = existed && !record;
    if (unreadable) ns::log("platform record unreadable: this launch is taken as neither new nor upgraded");
    if (!record) record = std::make_shared<Platform>();
    {
        std::lock_guard lock(mutex_);
        platform_ = record;
        recordUnreadable_ = unreadable;
    }
    if (!unreadable && appVersionNumInBundle() > record->oldVersion()) appInstallStatistics();
}

void PlatformManager::save() {
    const auto record = platform();
    if (!record) return;
    const std::string path = recordPath();
    // The user directory is made with the core, but without its parents; a first launch on a bare home may
    // reach this before anything else made them.
    ns::FileManager::defaultManager().createDirectoryAtPath(ns::stringByDeletingLastPathComponent(path),
                                                            true);
    if (!ns::KeyedArchiver::archiveRootObject(record, path)) {
        ns::log("platform record could not be written; the previous one stays");
    }
}

void PlatformManager::sychronizeVersion() {
    NS_ASSERT_MAIN_THREAD();
    const auto record = platform();
    if (!record) return;
    record->setOldVersion(appVersionNumInBundle());
    // Written now rather than at the next background entry: a launch that ends without one would otherwise
    // be judged again against the old record, and a missing record means a fresh install.
    save();
}

void PlatformManager::appInstallStatistics() {
    NS_ASSERT_MAIN_THREAD();
    const auto record = platform();
    if (!record || isRecordUnreadable()) return;
    const std::int32_t old = record->oldVersion();
    const std::int32_t current = appVersionNumInBundle();
    if (current == old) return;
    if (old == 0) {
        const auto core = CoreDunMar::sharedCore();
        if (const auto cache = std::dynamic_pointer_cast<CoreDunMarCacheClearing>(
                core->managerObject(CoreDunMar::Manager::Cache))) {
            cache->clearLastVersionCache();
        }
        clearPlatformPreVersionData();
        record->setOldVersion(current);
        setIsNewInstall(true);
    } else if (current > old) {
        // The flag first: the core's hook asks for it to hand the old version on.
        setIsCoverInstall(true);
        CoreDunMar::sharedCore()->updateBeforeLoad();
        clearPlatformPreVersionData();
    }
    // An older build over a newer one: nothing to convert, and its number is recorded at the end of start-up.
}

void PlatformManager::clearPlatformPreVersionData() {
    if (const auto record = platform()) record->setDefaultValue();
}

void PlatformManager::notifyNetWorkChange(const ns::Notification& notification) {
    NS_ASSERT_MAIN_THREAD();
    const auto monitor = notification.object.objectAs<net::Reachability>();
    // A local Wi-Fi monitor answers "not reachable" on a cellular network, which is not this rule's status.
    if (!monitor || monitor->isLocalWiFi()) return;
    const auto record = platform();
    if (!record || !record->imageSetting()) return;
    record->imageSetting()->assignCanDownloadImages(monitor->currentReachabilityStatus());
}

std::optional<long> PlatformManager::coverInstallOldVersion() const {
    const auto record = platform();
    if (!record || !isCoverInstall()) return std::nullopt;
    return record->oldVersion();
}

// ---- Fields

std::shared_ptr<Platform> PlatformManager::platform() const {
    std::lock_guard lock(mutex_);
    return platform_;
}

void PlatformManager::setPlatform(std::shared_ptr<Platform> platform) {
    std::lock_guard lock(mutex_);
    platform_ = std::move(platform);
}

bool PlatformManager::isNewInstall() const {
    std::lock_guard lock(mutex_);
    return isNewInstall_;
}

void PlatformManager::setIsNewInstall(bool value) {
    std::lock_guard lock(mutex_);
    isNewInstall_ = value;
}

bool PlatformManager::isCoverInstall() const {
    std::lock_guard lock(mutex_);
    return isCoverInstall_;
}

void PlatformManager::setIsCoverInstall(bool value) {
    std::lock_guard lock(mutex_);
    isCoverInstall_ = value;
}

bool PlatformManager::isRecordUnreadable() const {
    std::lock_guard lock(mutex_);
    return recordUnreadable_;
}

bool PlatformManager::canDownloadImages() const {
    const auto record = platform();
    return record && record->imageSetting() && record->imageSetting()->canDownloadImages();
}
