/*
 * Provides the single shared manager and a decrement that never takes the count below zero.
 */
#include "Net/NetworkActivityIndicatorManager.h"

namespace net {

NetworkActivityIndicatorManager& NetworkActivityIndicatorManager::sharedManager() {
    static NetworkActivityIndicatorManager manager;
    return manager;
}

void NetworkActivityIndicatorManager::decrementActivityCount() {
    int current = count_.load();
    // A failed exchange reloads current and retries; once the count is zero the loop stops, so an
    // extra decrement changes nothing.
    while (current > 0 && !count_.compare_exchange_weak(current, current - 1)) {
    }
}

}  // namespace net
