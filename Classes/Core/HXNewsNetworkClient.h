#pragma once
// HXNewsNetworkClient: a JSON client without a base address (paths are whole URLs), with the front ends'
// choice of result queue and priority. The app's own server goes through HXNewsNetworkClientWithBaseURL
// instead.

#include <memory>

#include "Core/HXNewsNetworkBaseClient.h"

class HXNewsNetworkClient : public HXNewsNetworkBaseClient {
public:
    // Made once, on first use, from any thread.
    static std::shared_ptr<HXNewsNetworkClient> sharedClient();

    // Asks for JSON ("Accept: application/json") and reads replies with the JSON operation.
    HXNewsNetworkClient();
    std::string className() const override { return "HXNewsNetworkClient"; }
};
