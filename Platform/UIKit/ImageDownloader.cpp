/*
 * Turns a URL text into a picture through a fixed chain. A request is numbered and queued in
 * requests_, or answered at once from the failed list or the cache's memory; otherwise the disk
 * query calls back into diskAnswered, which may ask the miss handler, then marks the request
 * downloading and starts at most one Download per key. A Download gathers the connection's
 * callbacks and reports to downloadFinished, which turns a status outside 200–299 into an error or
 * sends the bytes to a global queue for decoding and back to main in downloadDecoded. takeWaiting
 * hands one outcome to every downloading request for a key. Weak copies of alive_ let queued
 * callbacks and downloads notice that the downloader is gone.
 */
#include "UIKit/ImageDownloader.h"

#include <algorithm>

#include "Dispatch/Queue.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/Thread.h"
#include "Foundation/URL.h"
#include "Net/URLConnection.h"
#include "Net/URLError.h"
#include "UIKit/ImageCache.h"

namespace ui {

// One URL's transfer, shared by every request waiting for it.
struct ImageDownloader::Download : net::URLConnectionDelegate {
    // Raw back pointer, used only after finish has checked downloaderAlive.
    ImageDownloader* downloader = nullptr;
    // A weak copy of the downloader's alive_ flag; it expires once the downloader's own pointer is
    // destroyed.
    std::weak_ptr<bool> downloaderAlive;
    std::string key;
    // Kept so reset and cancelForDelegate can cancel the transfer; the connection was created with
    // this Download as its delegate.
    std::shared_ptr<net::URLConnection> connection;
    ns::Data data;
    // Stays 0 when no HTTP response arrived, which tells downloadFinished to skip its status range
    // check.
    long status = 0;
    bool finished = false;

    void connectionDidReceiveResponse(net::URLConnection&, const net::HTTPURLResponsePtr& response) override {
        // A new response (after a redirect) starts the body again.
        data.clear();
        // A response that is not HTTP (null) leaves status at 0.
        status = response ? response->statusCode() : 0;
    }
    void connectionDidReceiveData(net::URLConnection&, const ns::Data& chunk) override {
        data.insert(data.end(), chunk.begin(), chunk.end());
    }
    void connectionDidFinishLoading(net::URLConnection&) override { finish({}); }
    void connectionDidFailWithError(net::URLConnection&, const ns::Error& error) override { finish(error); }

    // Both ending callbacks meet here; an empty optional means the transfer completed.
    void finish(const std::optional<ns::Error>& error) {
        finished = true;
        // Once the flag has expired, going through downloader would reach a destroyed object, so
        // the result is dropped.
        if (downloaderAlive.expired()) return;
        downloader->downloadFinished(key, data, status, error);
    }
};

ImageDownloader& ImageDownloader::sharedDownloader() {
    // A function-local static, built once on first use over the shared image cache.
    static ns::NoDestructor<ImageDownloader> downloader(ImageCache::sharedImageCache());
    return *downloader;
}

ImageDownloader::ImageDownloader(ImageCache& cache) : cache_(cache) {}

ImageDownloader::~ImageDownloader() {
    // Cancels every open connection and drops every waiting request without calling anyone.
    reset();
}

void ImageDownloader::reset() {
    // Cancelling walks a local map, so anything that touches downloads_ while a connection is
    // cancelled cannot disturb the loop.
    auto downloads = std::move(downloads_);
    // A moved-from map is valid but in an unspecified state; clearing makes it surely empty.
    downloads_.clear();
    for (auto& [key, download] : downloads)
        if (download->connection) download->connection->cancel();
    requests_.clear();
    // With the failed list empty, every URL may be fetched again.
    failedURLs_.clear();
}

// Two spellings that parse to the same absolute text share one key, so they share one download and
// one cache entry.
std::optional<std::string> ImageDownloader::keyForURL(const std::string& url) {
    if (url.empty()) return std::nullopt;
    auto parsed = ns::URL::URLWithString(url);
    if (!parsed) return std::nullopt;
    return parsed->absoluteString();
}

bool ImageDownloader::isFailedURL(const std::string& url) const {
    auto key = keyForURL(url);
    return key && failedURLs_.count(*key) > 0;
}

// --- Requests

void ImageDownloader::downloadWithURL(const std::string& url, std::weak_ptr<ImageDownloaderDelegate> delegate,
                                      unsigned long options, ns::Dictionary userInfo,
                                      ImageDownloadSuccess success, ImageDownloadFailure failure) {
    Request request;
    // The raw address is what cancelForDelegate matches against; it is null when the delegate is
    // empty or already gone, and then the request is never dropped by isAlive.
    request.identity = delegate.lock().get();
    request.delegate = std::move(delegate);
    add(url, std::move(request), options, std::move(userInfo), std::move(success), std::move(failure));
}

void ImageDownloader::loadImage(const std::string& url, std::weak_ptr<const void> owner,
                                unsigned long options, ns::Dictionary userInfo, ImageDownloadSuccess success,
                                ImageDownloadFailure failure) {
    Request request;
    request.identity = owner.lock().get();
    request.owner = std::move(owner);
    add(url, std::move(request), options, std::move(userInfo), std::move(success), std::move(failure));
}

void ImageDownloader::add(const std::string& url, Request request, unsigned long options,
                          ns::Dictionary userInfo, ImageDownloadSuccess success,
                          ImageDownloadFailure failure) {
    auto key = keyForURL(url);
    // A URL text with no key queues nothing and calls nothing back.
    if (!key) return;
    request.key = *key;
    // Only a captured identity makes the request depend on its delegate or owner staying alive.
    request.held = request.identity != nullptr;
    request.options = options;
    request.userInfo = std::move(userInfo);
    request.success = std::move(success);
    request.failure = std::move(failure);
    add(std::move(request));
}

void ImageDownloader::add(Request request) {
    NS_ASSERT_MAIN_THREAD();
    // Ids count up from 1 and are never reused, so diskAnswered can find its request again after
    // others were removed.
    request.id = nextId_++;
    // The failed list wins over every cache; option 1 (RetryFailed) skips it. The failure carries
    // no error.
    if (failedURLs_.count(request.key) && !(request.options & ImageDownloaderRetryFailed)) {
        deliverFailure(request, std::nullopt);
        return;
    }
    // A memory hit is delivered inside this call, with cached true, and is never queued.
    if (auto image = cache_.imageFromMemoryCacheForKey(request.key)) {
        deliverImage(request, image, true);
        return;
    }
    // Id and key are copied out before the request is moved into the vector.
    const std::uint64_t id = request.id;
    const std::string key = request.key;
    requests_.push_back(std::move(request));
    std::weak_ptr<bool> alive = alive_;
    // Until the disk answers, the request waits with downloading false, and cancelForDelegate may
    // remove it meanwhile.
    cache_.queryDiskCacheForKey(key, [this, alive, id](const ImagePtr& image) {
        if (!alive.expired()) diskAnswered(id, image);
    });
}

bool ImageDownloader::isAlive(const Request& request) const {
    // Only one of delegate and owner is set, depending on which entry point built the request.
    if (!request.held) return true;
    return !request.delegate.expired() || !request.owner.expired();
}

void ImageDownloader::deliverImage(const Request& request, const ImagePtr& image, bool cached) {
    if (!isAlive(request)) return;
    // The delegate hears first, then the success callback.
    if (auto delegate = request.delegate.lock())
        delegate->imageDownloaderDidFinishWithImage(*this, image, request.key, request.userInfo);
    // cached is true for memory, disk and the miss handler, false only for a network arrival.
    if (request.success) request.success(image, cached);
}

void ImageDownloader::deliverFailure(const Request& request, const std::optional<ns::Error>& error) {
    if (!isAlive(request)) return;
    if (auto delegate = request.delegate.lock())
        delegate->imageDownloaderDidFailWithError(*this, error, request.key, request.userInfo);
    if (request.failure) request.failure(error);
}

void ImageDownloader::cancelForDelegate(const void* delegateOrOwner) {
    NS_ASSERT_MAIN_THREAD();
    // Unheld requests have a null identity, so a null argument would otherwise cancel all of them.
    if (!delegateOrOwner) return;
    std::set<std::string> touched;
    std::erase_if(requests_, [&](const Request& request) {
        if (request.identity != delegateOrOwner) return false;
        // Requests still waiting for the disk have no download to stop; their disk answer later
        // finds no id and returns.
        if (request.downloading) touched.insert(request.key);
        return true;
    });
    for (const std::string& key : touched) {
        // A download still wanted by another requester keeps running.
        bool stillWanted = std::any_of(requests_.begin(), requests_.end(),
                                       [&](const Request& r) { return r.downloading && r.key == key; });
        if (stillWanted) continue;
        auto it = downloads_.find(key);
        if (it == downloads_.end()) continue;
        // Cancelled before erasing, because erasing drops the map's reference to the Download.
        if (it->second->connection) it->second->connection->cancel();
        downloads_.erase(it);
    }
}

// --- After the cache answered

void ImageDownloader::diskAnswered(std::uint64_t id, const ImagePtr& image) {
    auto it = std::find_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.id == id; });
    if (it == requests_.end()) return;  // cancelled meanwhile
    // The owner died while the disk was queried; the request is dropped unheard.
    if (!isAlive(*it)) {
        requests_.erase(it);
        return;
    }
    if (image) {
        // Taken out of requests_ before delivery, since callbacks may add or cancel requests and
        // so move the vector.
        Request request = std::move(*it);
        requests_.erase(it);
        deliverImage(request, image, true);
        return;
    }
    // Copied because the handler may change requests_ and make `it` invalid.
    const std::string key = it->key;
    if (missHandler_) {
        ImagePtr found = missHandler_(key);
        // The handler may have cancelled the request.
        it = std::find_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.id == id; });
        if (it == requests_.end()) return;
        if (found) {
            // False keeps the handler's picture in memory only.
            cache_.storeImage(found, key, false);
            Request request = std::move(*it);
            requests_.erase(it);
            deliverImage(request, found, true);
            return;
        }
    }
    // Marked so takeWaiting and cancelForDelegate treat it as attached to the key's download.
    it->downloading = true;
    // One download per key: a second request for a URL already downloading only waits for it.
    if (!downloads_.count(key)) startDownload(key);
}

void ImageDownloader::startDownload(const std::string& key) {
    auto download = std::make_shared<Download>();
    download->downloader = this;
    download->downloaderAlive = alive_;
    download->key = key;
    downloads_[key] = download;
    // The URL loader's own cache is bypassed; the wait limit is kDownloadTimeout (15 seconds).
    net::URLRequest request(key, net::NSURLRequestReloadIgnoringLocalCacheData, kDownloadTimeout);
    download->connection = net::URLConnection::connectionWithRequest(request, download);
}

// Collects only downloading requests for the key, in request order; requests still waiting for the
// disk stay queued.
std::vector<ImageDownloader::Request> ImageDownloader::takeWaiting(const std::string& key) {
    std::vector<Request> waiting;
    std::erase_if(requests_, [&](Request& request) {
        if (!request.downloading || request.key != key) return false;
        waiting.push_back(std::move(request));
        return true;
    });
    return waiting;
}

void ImageDownloader::downloadFinished(const std::string& key, const ns::Data& data, long status,
                                       const std::optional<ns::Error>& error) {
    NS_ASSERT_MAIN_THREAD();
    std::optional<ns::Error> failure = error;
    // For example, 404 becomes a bad-server-response error whose userInfo holds statusCode 404;
    // status 0 skips the check.
    if (!failure && status != 0 && (status < 200 || status > 299)) {
        failure = net::urlError(net::NSURLErrorBadServerResponse, key);
        failure->userInfo().set("statusCode", ns::Value(status));
    }
    if (failure) {
        // Transport and HTTP errors are worth another try later: the URL stays off the failed list.
        downloads_.erase(key);
        // Requests are taken out before delivery, so callbacks see a list without them.
        for (const Request& request : takeWaiting(key)) deliverFailure(request, failure);
        return;
    }
    // Decoding a large picture is kept off main; the answer comes back to main.
    std::weak_ptr<bool> alive = alive_;
    // Scale and limit are read on main before the hop; a later setMaximumPixelSize does not change
    // this decode.
    const double scale = imageScaleForKey(key);
    const Size limit = maximumPixelSize_;
    dispatch::Queue::global()->async([this, alive, key, data, scale, limit] {
        // A null result, including data refused by the pixel limit, is what downloadDecoded treats
        // as no picture.
        ImagePtr image = Image::imageWithData(data, scale, limit);
        dispatch::Queue::main()->async([this, alive, key, data, image] {
            // A downloader destroyed during decoding drops the result.
            if (!alive.expired()) downloadDecoded(key, data, image);
        });
    });
}

void ImageDownloader::downloadDecoded(const std::string& key, const ns::Data& data, const ImagePtr& image) {
    // The key left downloads_ only now, so requests that arrived during decoding joined this
    // download instead of starting another, and are taken here.
    downloads_.erase(key);
    std::vector<Request> waiting = takeWaiting(key);
    if (!image) {
        // Only undecodable data lands on the failed list.
        failedURLs_.insert(key);
        for (const Request& request : waiting) deliverFailure(request, std::nullopt);
        return;
    }
    // The disk is skipped only when every waiting request asked for memory only (option 4); one
    // request with options 0 among them sends the picture to disk, as does having no waiters at
    // all.
    bool toDisk = waiting.empty() || std::any_of(waiting.begin(), waiting.end(), [](const Request& r) {
                      return !(r.options & ImageDownloaderCacheMemoryOnly);
                  });
    // Stored before delivery, so callbacks already find it in the memory cache.
    cache_.storeImage(image, data, key, toDisk);
    for (const Request& request : waiting) deliverImage(request, image, false);
}

}  // namespace ui
