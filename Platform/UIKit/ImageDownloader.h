#pragma once
// ui::ImageDownloader: pictures by URL for many requesters. A request looks in the image cache's memory (a
// hit is reported at once, inside the call), then its disk folder, then asks the app's miss handler, and only
// then downloads; every request waiting for one URL shares that URL's single download. Arrived pictures go to
// the cache's memory and, unless asked otherwise, its folder. Data that is no picture puts the URL on a
// failed list: with options 0 it is not fetched again while the process runs, and a request for it fails at
// once. Results and failures reach each request on main, its delegate first, then its callbacks. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/Value.h"
#include "Render/Image.h"

namespace ui {

class ImageCache;
class ImageDownloader;

enum ImageDownloaderOptions : unsigned long {
    ImageDownloaderRetryFailed = 1,          // fetch again a URL whose data was no picture
    ImageDownloaderLowPriority = 2,          // accepted; downloads run in request order
    ImageDownloaderCacheMemoryOnly = 4,      // keep the arrival in memory only
    ImageDownloaderProgressiveDownload = 8,  // accepted; a picture is shown only once it has fully arrived
};

// What a request's delegate hears. Both optional; the URL is the key (the URL's absolute text).
class ImageDownloaderDelegate {
public:
    virtual ~ImageDownloaderDelegate() = default;
    virtual void imageDownloaderDidFinishWithImage(ImageDownloader& /*downloader*/, const ImagePtr& /*image*/,
                                                   const std::string& /*url*/,
                                                   const ns::Dictionary& /*userInfo*/) {}
    // No error: the data was no picture (now or in an earlier download of this run).
    virtual void imageDownloaderDidFailWithError(ImageDownloader& /*downloader*/,
                                                 const std::optional<ns::Error>& /*error*/,
                                                 const std::string& /*url*/,
                                                 const ns::Dictionary& /*userInfo*/) {}
};

// cached: the picture came from a cache (memory, the folder or the miss handler), not from the network.
using ImageDownloadSuccess = std::function<void(const ImagePtr& image, bool cached)>;
using ImageDownloadFailure = std::function<void(const std::optional<ns::Error>& error)>;

class ImageDownloader {
public:
    // Downloads fail when nothing arrives for this long.
    static constexpr double kDownloadTimeout = 15;

    // Over the shared image cache.
    static ImageDownloader& sharedDownloader();
    explicit ImageDownloader(ImageCache& cache);
    ~ImageDownloader();
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;

    ImageCache& imageCache() const { return cache_; }

    // A request for the delegate (held weakly: once it is gone the request is dropped unheard). A URL text
    // that is empty or no URL does nothing.
    void downloadWithURL(const std::string& url, std::weak_ptr<ImageDownloaderDelegate> delegate,
                         unsigned long options = 0, ns::Dictionary userInfo = {},
                         ImageDownloadSuccess success = {}, ImageDownloadFailure failure = {});
    // A request heard through its callbacks only, on behalf of `owner` (held weakly, the identity cancels go
    // by; an empty owner never goes away).
    void loadImage(const std::string& url, std::weak_ptr<const void> owner, unsigned long options,
                   ns::Dictionary userInfo, ImageDownloadSuccess success, ImageDownloadFailure failure);
    // Drops every waiting request of this delegate or owner; a download nobody waits for any more stops.
    void cancelForDelegate(const void* delegateOrOwner);

    // The key of a URL text (its absolute text), none when the text is no URL.
    static std::optional<std::string> keyForURL(const std::string& url);
    bool isFailedURL(const std::string& url) const;

    // Asked on main when neither the memory nor the folder has a requested picture, before any download; a
    // picture it answers goes to the memory only and counts as cached.
    using MissHandler = std::function<ImagePtr(const std::string& key)>;
    void setCacheMissHandler(MissHandler handler) { missHandler_ = std::move(handler); }

    // Downloaded data whose picture is more pixels across or down than this is treated as no picture,
    // refused before decoding; zero (the default) sets no limit.
    Size maximumPixelSize() const { return maximumPixelSize_; }
    void setMaximumPixelSize(Size size) { maximumPixelSize_ = size; }

    std::size_t activeDownloadCount() const { return downloads_.size(); }
    std::size_t waitingRequestCount() const { return requests_.size(); }
    // Forgets the failed list and stops every download (tests).
    void reset();

    struct Download;

private:
    struct Request {
        std::uint64_t id = 0;
        std::string key;
        const void* identity = nullptr;
        std::weak_ptr<ImageDownloaderDelegate> delegate;
        std::weak_ptr<const void> owner;
        bool held = false;  // a delegate or owner was given, so its death drops the request
        unsigned long options = 0;
        ns::Dictionary userInfo;
        ImageDownloadSuccess success;
        ImageDownloadFailure failure;
        bool downloading = false;
    };

    // Fills in what every request holds and adds it under its URL's key; an address with no key loads
    // nothing.
    void add(const std::string& url, Request request, unsigned long options, ns::Dictionary userInfo,
             ImageDownloadSuccess success, ImageDownloadFailure failure);
    void add(Request request);
    bool isAlive(const Request& request) const;
    void deliverImage(const Request& request, const ImagePtr& image, bool cached);
    void deliverFailure(const Request& request, const std::optional<ns::Error>& error);
    void diskAnswered(std::uint64_t id, const ImagePtr& image);
    void startDownload(const std::string& key);
    void downloadFinished(const std::string& key, const ns::Data& data, long status,
                          const std::optional<ns::Error>& error);
    void downloadDecoded(const std::string& key, const ns::Data& data, const ImagePtr& image);
    std::vector<Request> takeWaiting(const std::string& key);

    ImageCache& cache_;
    std::uint64_t nextId_ = 1;
    std::vector<Request> requests_;  // in request order
    std::map<std::string, std::shared_ptr<Download>> downloads_;
    std::set<std::string> failedURLs_;
    MissHandler missHandler_;
    Size maximumPixelSize_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
