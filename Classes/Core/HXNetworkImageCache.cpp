/*
 * Keeps pictures for URL texts in a memory level and as files in a folder under the temporary
 * directory. Each file is named by the MD5 hex of its URL. Stores funnel through storeImage into
 * storeImageDataToDisk. Writes, removals, the folder reset and the expiry are queued on one serial
 * disk queue. Look-ups check memory first, then read the file on the caller's thread. On
 * termination, the observer queues the expiry and then waits for the disk queue to drain.
 */
#include "Core/HXNetworkImageCache.h"

#include <vector>

#include "Crypto/Digest.h"
#include "Dispatch/Queue.h"
#include "Foundation/Date.h"
#include "Foundation/FileManager.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/Sandbox.h"
#include "UIKit/Application.h"

namespace {

constexpr const char* kDefaultDirectoryName = "HXImageCache";

// The same URL text always gives the same 32-character name, so a store and a later look-up meet
// at one file.
std::string fileName(const std::string& url) {
    return crypto::md5Hex(url);
}

}  // namespace

HXNetworkImageCache& HXNetworkImageCache::sharedCache() {
    // Lives for the process: its terminate observer must still be there at the very end.
    static ns::NoDestructor<HXNetworkImageCache> cache(kDefaultDirectoryName);
    return *cache;
}

// One queue per process: every cache instance, whatever its folder, serializes its disk work here,
// so waitForDiskWork also waits for other caches' queued work.
std::shared_ptr<dispatch::Queue> HXNetworkImageCache::diskQueue() {
    static ns::ProcessWide<std::shared_ptr<dispatch::Queue>> queue("HXNetworkImageCache::diskQueue", [] {
        return dispatch::Queue::serial(kHXImageDiskCacheQueueLabel);
    });
    return queue.get();
}

HXNetworkImageCache::HXNetworkImageCache(std::optional<std::string> cacheDirectoryName)
    : directoryName_(cacheDirectoryName.value_or(kDefaultDirectoryName)) {
    // Made at construction so look-ups and writes find the folder from the start.
    ns::FileManager::defaultManager().createDirectoryAtPath(cacheDirectory(), true);
    // The process ends after this notice, so the expiry finishes before the observer returns.
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        ui::UIApplicationWillTerminateNotification, nullptr, [this](const ns::Notification&) {
            cleanDisk();
            // An empty sync block on the serial queue returns only after every block queued before
            // it has run.
            waitForDiskWork();
        }));
}

HXNetworkImageCache::~HXNetworkImageCache() = default;

std::string HXNetworkImageCache::cacheDirectory() const {
    // Below the sandbox's temporary directory as it is now (tests give each case its own home).
    return ns::temporaryDirectory() + directoryName_;
}

std::string HXNetworkImageCache::cachePathForURL(const std::string& url) const {
    return cacheDirectory() + "/" + fileName(url);
}

// ---- Storing

void HXNetworkImageCache::storeImage(const ui::ImagePtr& image, const std::optional<ns::Data>& data,
                                     const std::string& url, bool sync) {
    if (url.empty()) return;
    if (image) {
        // Given bytes are preferred over re-encoding, so the file holds what was received; a
        // picture whose JPEG encoding yields nothing stores nothing.
        std::optional<ns::Data> bytes = data ? data : image->JPEGRepresentation(1.0);
        if (bytes) storeImageDataToDisk(*bytes, url, sync);
        return;
    }
    // Without a picture, missing or empty data stores nothing.
    if (data && !data->empty()) storeImageDataToDisk(*data, url, sync);
}

void HXNetworkImageCache::storeImage(const ui::ImagePtr& image, const std::string& url, bool sync) {
    storeImage(image, std::nullopt, url, sync);
}

void HXNetworkImageCache::storeImageData(const ns::Data& data, const std::string& url, bool sync) {
    storeImage(nullptr, data, url, sync);
}

void HXNetworkImageCache::storeImageDataToDisk(const ns::Data& data, const std::string& url, bool sync) {
    if (url.empty()) return;
    // Folder, path and bytes are captured by value because an async block may run after the caller
    // has returned.
    auto write = [folder = cacheDirectory(), path = cachePathForURL(url), data] {
        const ns::FileManager& files = ns::FileManager::defaultManager();
        // The first picture stored under a URL stays.
        if (files.fileExistsAtPath(path)) return;
        // Made again in case the folder was removed since construction.
        files.createDirectoryAtPath(folder, true);
        ns::writeToFile(data, path);
    };
    if (sync) {
        // Blocks until this write and all earlier queued work are done; calling it from a block
        // already running on the disk queue would never return.
        diskQueue()->sync(write);
    } else {
        diskQueue()->async(write);
    }
}

// ---- Looking up

ui::ImagePtr HXNetworkImageCache::imageFromURL(const std::string& url) {
    if (url.empty()) return nullptr;
    // An entry holds either form: a picture is returned as is, while bytes are decoded again on
    // each call.
    if (const auto entry = memory_.objectForKey(url)) {
        if (const auto* image = std::get_if<ui::ImagePtr>(&*entry)) return *image;
        return ui::Image::imageWithData(std::get<ns::Data>(*entry));
    }
    const std::string path = cachePathForURL(url);
    const std::optional<ns::Data> data = ns::dataWithContentsOfFile(path);
    if (!data) return nullptr;
    ui::ImagePtr image = ui::Image::imageWithData(*data);
    if (!image) {
        // A damaged file would be answered as nothing on every later look-up too.
        diskQueue()->async([path] { ns::FileManager::defaultManager().removeItemAtPath(path); });
    }
    return image;
}

std::optional<ns::Data> HXNetworkImageCache::imageDataFromURL(const std::string& url) const {
    if (url.empty()) return std::nullopt;
    if (const auto entry = memory_.objectForKey(url)) {
        if (const auto* data = std::get_if<ns::Data>(&*entry)) return *data;
        // A null picture entry answers none instead of falling through to the file.
        if (const auto& image = std::get<ui::ImagePtr>(*entry)) return image->JPEGRepresentation(1.0);
        return std::nullopt;
    }
    // No memory entry: the file's bytes, or none when no file exists.
    return ns::dataWithContentsOfFile(cachePathForURL(url));
}

bool HXNetworkImageCache::hasMemoryCachedURL(const std::string& url) const {
    if (url.empty()) return false;
    return memory_.contains(url);
}

bool HXNetworkImageCache::hasDiskCachedURL(const std::string& url) const {
    if (url.empty()) return false;
    // Checks existence only, so a file whose write is still queued is not yet seen.
    return ns::FileManager::defaultManager().fileExistsAtPath(cachePathForURL(url));
}

bool HXNetworkImageCache::hasCachedURL(const std::string& url) const {
    return hasMemoryCachedURL(url) || hasDiskCachedURL(url);
}

// ---- Removing

void HXNetworkImageCache::removeImageForURL(const std::string& url) {
    if (url.empty()) return;
    // Memory goes at once, so a look-up right after this may still read the file until the queued
    // removal runs.
    memory_.removeObjectForKey(url);
    diskQueue()->async(
        [path = cachePathForURL(url)] { ns::FileManager::defaultManager().removeItemAtPath(path); });
}

void HXNetworkImageCache::clearMemory() {
    memory_.removeAllObjects();
}

void HXNetworkImageCache::clearDisk() {
    diskQueue()->async([folder = cacheDirectory()] {
        const ns::FileManager& files = ns::FileManager::defaultManager();
        // Both steps run in one block, so no other queued disk work runs between the removal and
        // the re-creation.
        files.removeItemAtPath(folder);
        files.createDirectoryAtPath(folder, true);
    });
}

void HXNetworkImageCache::cleanDisk() {
    diskQueue()->async([folder = cacheDirectory()] {
        const ns::FileManager& files = ns::FileManager::defaultManager();
        // Seconds since 1970: a file modified exactly 604800 seconds before now is removed (<=),
        // while one modified a second later is kept.
        const double limit = ns::Date::now().timeIntervalSince1970() - kMaxCacheAge;
        for (const std::string& relative :
             files.subpathsOfDirectoryAtPath(folder).value_or(std::vector<std::string>{})) {
            const std::string path = folder + "/" + relative;
            const auto attributes = files.attributesOfItemAtPath(path);
            // Only regular files are checked; directories among the subpaths are skipped and never
            // removed.
            if (!attributes || (*attributes)[ns::NSFileType].text() != ns::NSFileTypeRegular) continue;
            const auto modified = (*attributes)[ns::NSFileModificationDate].date();
            if (modified && modified->timeIntervalSince1970() <= limit) files.removeItemAtPath(path);
        }
    });
}

void HXNetworkImageCache::waitForDiskWork() const {
    diskQueue()->sync([] {});
}
