#pragma once
// Whether the internet (or the local Wi-Fi) can be reached: 0 not reachable, 1 over Wi-Fi, 2 over a cellular
// network. The source is the setting platform.reachability: "fixed:N" (the default is "fixed:1", so loopback
// runs never look offline) or "live" (a default route on the host counts as Wi-Fi, re-checked every few
// seconds while a notifier runs). Tests set the status directly with testing::setReachabilityStatus.
//
// A started monitor posts kHXNetworkReachabilityChangedNotification (object: the monitor) on main when its
// status changes, and only then.

#include <memory>

namespace net {

inline constexpr const char* kHXNetworkReachabilityChangedNotification =
    "kHXNetworkReachabilityChangedNotification";

enum NetworkStatus : long {
    NotReachable = 0,
    ReachableViaWiFi = 1,
    ReachableViaWWAN = 2,
};

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    // General internet reachability (no particular host).
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    // The local Wi-Fi only: reachable (1) exactly when the internet status is Wi-Fi.
    static std::shared_ptr<Reachability> reachabilityForLocalWiFi();

    ~Reachability();

    // Main thread. Starting twice is as once; a stopped monitor posts nothing.
    bool startNotifier();
    void stopNotifier();

    // Any thread.
    NetworkStatus currentReachabilityStatus() const;
    bool connectionRequired() const { return false; }
    bool isLocalWiFi() const { return localWiFi_; }

    explicit Reachability(bool localWiFi) : localWiFi_(localWiFi) {}

private:
    const bool localWiFi_;
};

namespace testing {
// Replaces the source for every monitor; started monitors whose status changes post on main (at once when
// called on main).
void setReachabilityStatus(long status);
// Back to the source of the settings.
void clearReachabilityStatus();
}  // namespace testing

}  // namespace net
