/*
 * Hands out the single process-wide cache, built once on the first call.
 */
#include "Net/URLCache.h"

namespace net {

URLCache& URLCache::sharedURLCache() {
    static URLCache cache;
    return cache;
}

}  // namespace net
