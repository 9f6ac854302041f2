#pragma once
// HXNewsNetworkVerifyCodeClient: a client of the SMS gateway, whose address is the setting
// "api.verifyCodeBaseURL" (none when the settings give none). It adds no operation class and no Accept
// header.

#include <memory>

#include "Core/HXNewsNetworkBaseClient.h"

class HXNewsNetworkVerifyCodeClient : public HXNewsNetworkBaseClient {
public:
    // Made once, on first use, from any thread, with the gateway's address as the settings give it then.
    static std::shared_ptr<HXNewsNetworkVerifyCodeClient> sharedClient();

    using HXNewsNetworkBaseClient::HXNewsNetworkBaseClient;
    std::string className() const override { return "HXNewsNetworkVerifyCodeClient"; }
};
