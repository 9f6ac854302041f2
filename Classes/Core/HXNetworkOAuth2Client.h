#pragma once
// HXNetworkOAuth2Client: the framework's client for OAuth 2 services; it builds and sends as HXNetworkClient.

#include "Core/HXNetworkClient.h"

class HXNetworkOAuth2Client : public HXNetworkClient {
public:
    using HXNetworkClient::HXNetworkClient;
    std::string className() const override { return "HXNetworkOAuth2Client"; }
};
