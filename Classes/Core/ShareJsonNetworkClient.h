#pragma once
// ShareJsonNetworkClient: a JSON client without a base address (paths are whole URLs) and without the news
// front ends: results through HXNetworkBaseClient's enqueueing, on the main queue.

#include <memory>

#include "Core/HXNetworkBaseClient.h"

class ShareJsonNetworkClient : public HXNetworkBaseClient {
public:
    // Made once, on first use, from any thread.
    static std::shared_ptr<ShareJsonNetworkClient> sharedClient();

    // Asks for JSON ("Accept: application/json") and reads replies with the JSON operation.
    ShareJsonNetworkClient();
    std::string className() const override { return "ShareJsonNetworkClient"; }
};
