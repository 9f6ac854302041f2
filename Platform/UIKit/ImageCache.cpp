/*
 * Implements a two-level picture cache: a mutex-guarded map in memory, and one file per key in a
 * folder. Disk writes, asynchronous reads and expiry run on one serial queue, so they happen in
 * the order queued. Look-ups try memory first and copy disk hits into memory. Removals drop the
 * memory entry at once and queue the file's deletion. Asynchronous callbacks are posted to main,
 * and application notices empty memory or expire old files.
 */
#include "UIKit/ImageCache.h"

#include "Crypto/Digest.h"
#include "Dispatch/Queue.h"
#include "Foundation/Date.h"
#include "Foundation/FileManager.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Foundation/URL.h"
#include "UIKit/Application.h"
#include "UIKit/Device.h"

namespace ui {

namespace {

ns::FileManager& files() {
    return ns::FileManager::defaultManager();
}

}  // namespace

double imageScaleForKey(const std::string& key) {
    std::string name = key;
    if (auto url = ns::URL::URLWithString(key)) name = url->path();
    if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "@2x") == 0 ? 2.0 : 1.0;
}

ImageCache& ImageCache::sharedImageCache() {
    // Lives for the process: queued disk work and observers may still reach it at exit.
    static ns::NoDestructor<ImageCache> cache(ns::cachesDirectory() + "/ImageCache");
    return *cache;
}

ImageCache::ImageCache(std::string diskCachePath)
    : diskCachePath_(std::move(diskCachePath)),
      diskQueue_(dispatch::Queue::serial("ui.ImageCache.disk")),
      alive_(std::make_shared<int>(0)) {
    files().createDirectoryAtPath(diskCachePath_, true);
    observeApplication();
}

ImageCache::~ImageCache() {
    observations_.clear();  // before the wait: a notice must not start work while the queue drains
    waitForDiskWork();
}

void ImageCache::observeApplication() {
    auto& center = ns::NotificationCenter::defaultCenter();
    observations_.push_back(center.observe(UIApplicationDidReceiveMemoryWarningNotification, nullptr,
                                           [this](const ns::Notification&) { clearMemory(); }));
    observations_.push_back(
        center.observe(UIApplicationDidEnterBackgroundNotification, nullptr, [this](const ns::Notification&) {
            // Entering the background empties memory only on devices with multitasking.
            if (Device::currentDevice().isMultitaskingSupported()) clearMemory();
        }));
    // The process ends after this notice, so the clean-up finishes before the observer returns.
    observations_.push_back(center.observe(UIApplicationWillTerminateNotification, nullptr,
                                           [this](const ns::Notification&) { cleanDiskSync(); }));
}

// --- The folder

std::string ImageCache::diskCachePath() const {
    std::lock_guard lock(mutex_);
    return diskCachePath_;
}

void ImageCache::setDiskCachePath(std::string path) {
    {
        // The lock is scoped to the assignment because diskCachePath() below locks the same
        // non-recursive mutex again.
        std::lock_guard lock(mutex_);
        diskCachePath_ = std::move(path);
    }
    files().createDirectoryAtPath(diskCachePath(), true);
}

std::string ImageCache::cachePathForKey(const std::string& key) const {
    // An empty key maps to an empty path, for which diskImageExistsWithKey answers false.
    if (key.empty()) return {};
    // The file name is the key's MD5 in hex, so any key, slashes included, gives one flat file in
    // the folder.
    return diskCachePath() + "/" + crypto::md5Hex(key);
}

bool ImageCache::diskImageExistsWithKey(const std::string& key) const {
    std::string path = cachePathForKey(key);
    return !path.empty() && files().fileExistsAtPath(path);
}

// --- Storing

void ImageCache::storeImage(const ImagePtr& image, const std::string& key, bool toDisk) {
    storeImage(image, ns::Data(), key, toDisk);
}

void ImageCache::storeImage(const ImagePtr& image, const ns::Data& data, const std::string& key,
                            bool toDisk) {
    // A null picture or an empty key stores nothing anywhere.
    if (!image || key.empty()) return;
    {
        std::lock_guard lock(mutex_);
        memory_[key] = image;
    }
    if (!toDisk) return;
    // Folder and path are taken now, so a write queued before setDiskCachePath still goes to the
    // old folder.
    std::string folder = diskCachePath();
    std::string path = cachePathForKey(key);
    diskQueue_->async([image, data, folder, path] {
        std::optional<ns::Data> bytes = data;
        // Empty given data means the picture is encoded as PNG on the disk queue, off the caller's
        // thread; if that gives nothing, nothing is written.
        if (bytes->empty()) bytes = image->PNGRepresentation();
        if (!bytes || bytes->empty()) return;
        // The folder is made again before each write, so the write lands even if the folder was
        // removed after it was queued.
        files().createDirectoryAtPath(folder, true);
        ns::writeToFile(*bytes, path);
    });
}

// --- Looking up

ImagePtr ImageCache::decode(const ns::Data& data, const std::string& key) {
    // The key decides the scale the same way for synchronous and asynchronous reads.
    return Image::imageWithData(data, imageScaleForKey(key));
}

ImagePtr ImageCache::imageFromMemoryCacheForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = memory_.find(key);
    return it == memory_.end() ? nullptr : it->second;
}

ImagePtr ImageCache::imageFromKey(const std::string& key) {
    if (key.empty()) return nullptr;
    if (auto image = imageFromMemoryCacheForKey(key)) return image;
    // The file is read and decoded on the calling thread; a missing file or a failed decode
    // returns null and caches nothing.
    auto data = ns::dataWithContentsOfFile(cachePathForKey(key));
    if (!data) return nullptr;
    ImagePtr image = decode(*data, key);
    if (image) {
        std::lock_guard lock(mutex_);
        memory_[key] = image;
    }
    return image;
}

void ImageCache::queryDiskCacheForKey(const std::string& key, std::function<void(const ImagePtr&)> done) {
    // An empty key is answered at once with null, since storeImage never puts an empty key in
    // memory.
    if (auto image = imageFromMemoryCacheForKey(key); image || key.empty()) {
        if (done) done(image);
        return;
    }
    std::string path = cachePathForKey(key);
    // Only a weak pointer to alive_ travels with the work; it expires when the cache is destroyed,
    // and the reply then leaves memory_ alone.
    std::weak_ptr<int> alive = alive_;
    diskQueue_->async([this, alive, key, path, done = std::move(done)] {
        ImagePtr image;
        if (auto data = ns::dataWithContentsOfFile(path)) image = decode(*data, key);
        dispatch::Queue::main()->async([this, alive, key, image, done] {
            // A cache dropped meanwhile keeps nothing; the caller still hears the answer.
            if (image && !alive.expired()) {
                std::lock_guard lock(mutex_);
                memory_[key] = image;
            }
            if (done) done(image);
        });
    });
}

// --- Removing

void ImageCache::removeImageForKey(const std::string& key, bool fromDisk) {
    if (key.empty()) return;
    {
        std::lock_guard lock(mutex_);
        memory_.erase(key);
    }
    if (!fromDisk) return;
    std::string path = cachePathForKey(key);
    diskQueue_->async([path] { files().removeItemAtPath(path); });
}

void ImageCache::clearMemory() {
    // dropped is declared before the lock, so it is destroyed after the lock is released: the
    // pictures are freed outside the mutex, and the map is emptied in one swap.
    std::map<std::string, ImagePtr> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(memory_);
}

void ImageCache::clearDisk() {
    std::string folder = diskCachePath();
    // Runs on the calling thread, not on the disk queue.
    files().removeItemAtPath(folder);
    files().createDirectoryAtPath(folder, true);
}

void ImageCache::removeExpiredFiles(const std::string& folder) const {
    // Example: with the default age of 604800 seconds and now at 1000000, oldest is 395200, and a
    // file last changed at 395199 is deleted.
    const double oldest = ns::Date::now().timeIntervalSince1970() - maxCacheAge_;
    auto names = files().contentsOfDirectoryAtPath(folder);
    if (!names) return;
    for (const std::string& name : *names) {
        std::string path = folder + "/" + name;
        auto attributes = files().attributesOfItemAtPath(path);
        // Entries whose attributes can't be read are kept, as are subdirectories and files with no
        // modification date.
        if (!attributes) continue;
        auto type = (*attributes)[ns::NSFileType].text();
        if (type && *type == ns::NSFileTypeDirectory) continue;
        auto modified = (*attributes)[ns::NSFileModificationDate].date();
        if (modified && modified->timeIntervalSince1970() < oldest) files().removeItemAtPath(path);
    }
}

void ImageCache::cleanDisk(std::function<void()> done) {
    std::string folder = diskCachePath();
    // On the serial queue, expiry runs after every write queued before it.
    diskQueue_->async([this, folder, done = std::move(done)] {
        removeExpiredFiles(folder);
        if (done) dispatch::Queue::main()->async(done);
    });
}

void ImageCache::cleanDiskSync() {
    std::string folder = diskCachePath();
    // sync lets the lambda capture folder by reference: the caller waits while the queue runs it
    // after the work already queued.
    diskQueue_->sync([&] { removeExpiredFiles(folder); });
}

std::size_t ImageCache::memoryCount() const {
    std::lock_guard lock(mutex_);
    return memory_.size();
}

std::size_t ImageCache::diskCount() const {
    // Counts every entry the folder lists, subdirectories included; an unreadable folder counts 0.
    auto names = files().contentsOfDirectoryAtPath(diskCachePath());
    return names ? names->size() : 0;
}

unsigned long long ImageCache::diskSize() const {
    unsigned long long total = 0;
    std::string folder = diskCachePath();
    auto names = files().contentsOfDirectoryAtPath(folder);
    if (!names) return 0;
    for (const std::string& name : *names)
        if (auto attributes = files().attributesOfItemAtPath(folder + "/" + name))
            total += static_cast<unsigned long long>(
                std::max<long long>(0, (*attributes)[ns::NSFileSize].longLongValue()));
    return total;
}

void ImageCache::waitForDiskWork() {
    // On the serial queue an empty block runs only after everything queued before it, so returning
    // means that work is done.
    diskQueue_->sync([] {});
}

}  // namespace ui
