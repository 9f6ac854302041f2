#pragma once
// HXNewsNetworkStringClient: a client without a base address whose result object is the reply's bytes as they
// came (the plain operation), with the front ends' choice of result queue and priority.

#include <memory>

#include "Core/HXNewsNetworkBaseClient.h"

class HXNewsNetworkStringClient : public HXNewsNetworkBaseClient {
public:
    // Made once, on first use, from any thread.
    static std::shared_ptr<HXNewsNetworkStringClient> sharedClient();

    HXNewsNetworkStringClient() : HXNewsNetworkBaseClient(std::nullopt) {}
    std::string className() const override { return "HXNewsNetworkStringClient"; }
};
