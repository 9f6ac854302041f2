#pragma once
// The shared URL cache. Nothing is ever cached (every request reloads), so clearing it has nothing to do.

namespace net {

class URLCache {
public:
    static URLCache& sharedURLCache();
    void removeAllCachedResponses() {}

private:
    URLCache() = default;
};

}  // namespace net
