#pragma once
// ShareStringNetworkClient: a client without a base address whose result object is the reply's bytes as they
// came (the plain operation); results through HXNetworkBaseClient's enqueueing, on the main queue.

#include <memory>

#include "Core/HXNetworkBaseClient.h"

class ShareStringNetworkClient : public HXNetworkBaseClient {
public:
    // Made once, on first use, from any thread.
    static std::shared_ptr<ShareStringNetworkClient> sharedClient();

    ShareStringNetworkClient() : HXNetworkBaseClient(std::nullopt) {}
    std::string className() const override { return "ShareStringNetworkClient"; }
};
