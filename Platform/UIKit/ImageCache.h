#pragma once
// ui::ImageCache: pictures by text key (a URL's absolute text) in memory and in a disk folder, one file per
// key named by the lower-case hexadecimal MD5 of the key. Memory and the synchronous look-ups work on any
// thread; disk writes and the asynchronous query run on the cache's own serial queue, their results on main.
// The memory is emptied on a memory warning and, with multitasking, on entering the background; files older
// than the maximum age are deleted when the application terminates.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Foundation/Value.h"
#include "Render/Image.h"

namespace dispatch {
class Queue;
}

namespace ui {

class ImageCache {
public:
    // A week.
    static constexpr double kDefaultMaxCacheAge = 604800;

    // The shared cache; its folder is "ImageCache" in the caches directory until the app names another.
    static ImageCache& sharedImageCache();
    // A cache over its own folder (made with any missing parent).
    explicit ImageCache(std::string diskCachePath);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // --- The folder. Changing it keeps the memory and makes the new folder.
    std::string diskCachePath() const;
    void setDiskCachePath(std::string path);
    // The folder's path for the key's file; empty for an empty key.
    std::string cachePathForKey(const std::string& key) const;
    bool diskImageExistsWithKey(const std::string& key) const;
    double maxCacheAge() const { return maxCacheAge_; }
    void setMaxCacheAge(double seconds) { maxCacheAge_ = seconds; }

    // --- Storing. The data, when given, is what goes to disk (a GIF keeps its frames); else the picture as
    // PNG. The disk write is queued; memory is updated at once.
    void storeImage(const ImagePtr& image, const std::string& key, bool toDisk = true);
    void storeImage(const ImagePtr& image, const ns::Data& data, const std::string& key, bool toDisk = true);

    // --- Looking up
    ImagePtr imageFromMemoryCacheForKey(const std::string& key) const;
    // Memory, then the folder (synchronously, on the calling thread); a picture read from disk is kept in
    // memory.
    ImagePtr imageFromKey(const std::string& key);
    // Memory at once; else the folder on the cache's queue, the answer on main (a hit is kept in memory). The
    // callback always runs, on main, with none for a miss.
    void queryDiskCacheForKey(const std::string& key, std::function<void(const ImagePtr&)> done);

    // --- Removing
    void removeImageForKey(const std::string& key, bool fromDisk = true);
    void clearMemory();
    // Deletes the folder with everything in it and makes it again, before returning.
    void clearDisk();
    // Deletes the files older than the maximum age, on the cache's queue; `done` runs on main afterwards.
    void cleanDisk(std::function<void()> done = {});
    // The same, before returning (the cache's queue does the work while the caller waits).
    void cleanDiskSync();

    std::size_t memoryCount() const;
    // Files in the folder and their bytes.
    std::size_t diskCount() const;
    unsigned long long diskSize() const;

    // Waits until the queued disk work is done (tests, shutdown).
    void waitForDiskWork();

private:
    void observeApplication();
    void removeExpiredFiles(const std::string& folder) const;
    static ImagePtr decode(const ns::Data& data, const std::string& key);

    mutable std::mutex mutex_;  // the memory map and the folder path; any thread reads them
    std::map<std::string, ImagePtr> memory_;
    std::string diskCachePath_;
    double maxCacheAge_ = kDefaultMaxCacheAge;
    std::shared_ptr<dispatch::Queue> diskQueue_;
    // Answers on main check the cache is still there.
    std::shared_ptr<int> alive_;
    std::vector<ns::NotificationObservation> observations_;
};

// The scale of a picture downloaded from a URL: 2 when the file's base name ends in "@2x", else 1.
double imageScaleForKey(const std::string& key);

}  // namespace ui
