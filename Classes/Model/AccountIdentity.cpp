#include "Model/AccountIdentity.h"

#include <mutex>

namespace AccountIdentity {

namespace {

struct Holder {
    std::mutex mutex;
    UidProvider provider;
};

// Made on first use: the account manager installs its provider from a static initialiser of its own library.
Holder& holder() {
    static Holder instance;
    return instance;
}

}  // namespace

void setUidProvider(UidProvider provider) {
    Holder& h = holder();
    std::lock_guard lock(h.mutex);
    h.provider = std::move(provider);
}

std::string uid() {
    UidProvider provider;
    {
        Holder& h = holder();
        std::lock_guard lock(h.mutex);
        provider = h.provider;
    }
    if (!provider) {
        return "0";
    }
    std::string id = provider();
    return id.empty() ? "0" : id;
}

}  // namespace AccountIdentity
