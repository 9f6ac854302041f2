#pragma once
// Counts the HTTP operations running, so the status bar can show network activity while the manager is
// enabled (the app's clients enable it when they are made). Any thread.

#include <atomic>

namespace net {

class NetworkActivityIndicatorManager {
public:
    static NetworkActivityIndicatorManager& sharedManager();

    bool isEnabled() const { return enabled_.load(); }
    void setEnabled(bool enabled) { enabled_.store(enabled); }

    void incrementActivityCount() { ++count_; }
    void decrementActivityCount();
    int activityCount() const { return count_.load(); }
    // Whether the indicator should show: enabled and something is running.
    bool isNetworkActivityIndicatorVisible() const { return isEnabled() && activityCount() > 0; }

private:
    NetworkActivityIndicatorManager() = default;
    std::atomic<bool> enabled_{false};
    std::atomic<int> count_{0};
};

}  // namespace net
