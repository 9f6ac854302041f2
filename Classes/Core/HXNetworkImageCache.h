#pragma once
// HXNetworkImageCache: the network framework's own picture cache, in memory and as files in a folder of the
// temporary directory, one file per URL text named by the lower-case hexadecimal MD5 of that text. The image
// request operation stores what it receives here; the client's image loading answers from it.
//
// File writes, removals, the folder reset and the expiry run in request order on one serial queue shared by
// every cache ("com.dunmar.weibo.image_disk_cache_operation_queue"); reads look at the file directly on the
// caller's thread. Sequence: any thread. An empty URL text stands for none: nothing is stored or found under
// it.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Core/HXMemoryCache.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Value.h"
#include "Render/Image.h"

namespace dispatch {
class Queue;
}

inline constexpr const char* kHXImageDiskCacheQueueLabel =
    "com.dunmar.weibo.image_disk_cache_operation_queue";

class HXNetworkImageCache {
public:
    // Files older than this are removed when the application terminates: a week.
    static constexpr double kMaxCacheAge = 604800;

    // The one shared cache, over the folder "HXImageCache".
    static HXNetworkImageCache& sharedCache();
    // initWithCacheDirectory: the folder of that name in the temporary directory (none: "HXImageCache"), made
    // with its parents when missing; cleaned of old files when the application terminates.
    explicit HXNetworkImageCache(std::optional<std::string> cacheDirectoryName = std::nullopt);
    ~HXNetworkImageCache();
    HXNetworkImageCache(const HXNetworkImageCache&) = delete;
    HXNetworkImageCache& operator=(const HXNetworkImageCache&) = delete;

    std::string cacheDirectory() const;
    // The folder, "/" and the MD5 of the URL text.
    std::string cachePathForURL(const std::string& url) const;

    // --- Storing. The file holds the bytes as received; with only a picture, its JPEG at quality 1.0. An
    // existing file for the URL is kept as it is. `sync` waits for the write.
    void storeImage(const ui::ImagePtr& image, const std::optional<ns::Data>& data, const std::string& url,
                    bool sync = false);
    void storeImage(const ui::ImagePtr& image, const std::string& url, bool sync = false);
    // Data alone is stored when it has at least one byte.
    void storeImageData(const ns::Data& data, const std::string& url, bool sync = false);
    void storeImageDataToDisk(const ns::Data& data, const std::string& url, bool sync);

    // --- Looking up
    // Memory, else the file decoded (not kept in memory). A file that does not decode is answered as none and
    // removed afterwards.
    ui::ImagePtr imageFromURL(const std::string& url);
    // Memory, else the file's bytes.
    std::optional<ns::Data> imageDataFromURL(const std::string& url) const;
    bool hasMemoryCachedURL(const std::string& url) const;
    bool hasDiskCachedURL(const std::string& url) const;
    bool hasCachedURL(const std::string& url) const;

    // --- Removing
    // The memory entry at once, the file later on the disk queue.
    void removeImageForURL(const std::string& url);
    void clearMemory();
    // Removes the folder and makes it again, empty, on the disk queue.
    void clearDisk();
    void clearCache() { clearDisk(); }
    // Removes, on the disk queue, every file below the folder modified no later than kMaxCacheAge ago.
    void cleanDisk();

    // Waits until the disk work asked for so far is done.
    void waitForDiskWork() const;

    // The memory level: a picture or its bytes under a URL, at most kMemoryCostLimit bytes' worth and
    // kMemoryCountLimit entries. Nothing of this class fills it; it is consulted and emptied only.
    using MemoryEntry = std::variant<ui::ImagePtr, ns::Data>;
    static constexpr std::size_t kMemoryCostLimit = 10 * 1024 * 1024;
    static constexpr std::size_t kMemoryCountLimit = 200;
    HXMemoryCache<MemoryEntry>& memoryCache() { return memory_; }

private:
    static std::shared_ptr<dispatch::Queue> diskQueue();

    const std::string directoryName_;
    mutable HXMemoryCache<MemoryEntry> memory_{kMemoryCostLimit, kMemoryCountLimit};
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
