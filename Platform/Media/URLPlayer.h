#pragma once
// The URL media player: plays one item from an address (http, https or file) as it arrives. Its rate is 1
// while it plays (also while it waits for data) and 0 when paused or ended. Only this player posts the item
// notices below, on a later pass than the change that causes them, with the item as object. Main thread.

#include <cmath>
#include <memory>

#include "Foundation/URL.h"

namespace media {

namespace detail {
class PlaybackEngine;
class StreamSource;
}  // namespace detail

inline constexpr const char* AVPlayerItemDidPlayToEndTimeNotification =
    "AVPlayerItemDidPlayToEndTimeNotification";
inline constexpr const char* AVPlayerItemFailedToPlayToEndTimeNotification =
    "AVPlayerItemFailedToPlayToEndTimeNotification";

class PlayerItem {
public:
    explicit PlayerItem(ns::URL url) : url_(std::move(url)) {}
    const ns::URL& url() const { return url_; }
    // Seconds; not a number until known.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }

private:
    ns::URL url_;
    double duration_ = std::nan("");
};

class URLPlayer : public std::enable_shared_from_this<URLPlayer> {
public:
    static std::shared_ptr<URLPlayer> initWithURL(const ns::URL& url);
    ~URLPlayer();

    void play();
    void pause();
    double rate() const { return rate_; }
    // Kept while paused.
    double currentTime() const;
    const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }

private:
    struct Token {};  // made only through initWithURL

public:
    URLPlayer(Token, const ns::URL& url);
    URLPlayer(const URLPlayer&) = delete;
    URLPlayer& operator=(const URLPlayer&) = delete;

private:
    void post(const char* name);
    // The engine's end or failure.
    void over(const char* notice);

    std::shared_ptr<PlayerItem> item_;
    std::shared_ptr<detail::StreamSource> source_;
    std::shared_ptr<detail::PlaybackEngine> engine_;
    double rate_ = 0;
    bool over_ = false;  // ended or failed
};

}  // namespace media
