#pragma once
// HXNewsNetworkImageClient: the client for loading pictures, without a base address (paths are whole URLs).
// Its image loading goes through HXImageRequestOperation, so every picture it receives lands in the shared
// HXNetworkImageCache.

#include <memory>

#include "Core/HXNewsNetworkBaseClient.h"

class HXNewsNetworkImageClient : public HXNewsNetworkBaseClient {
public:
    // Made once, on first use, from any thread.
    static std::shared_ptr<HXNewsNetworkImageClient> sharedClient();

    // Asks for pictures ("Accept: image/*").
    HXNewsNetworkImageClient();
    std::string className() const override { return "HXNewsNetworkImageClient"; }
};
