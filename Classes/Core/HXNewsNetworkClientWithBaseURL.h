#pragma once
// HXNewsNetworkClientWithBaseURL: the API client, the only client the app sends its server requests through.
// Its base address is the settings' "api.baseURL"; it asks for JSON ("Accept: application/json") and reads
// replies with the JSON operation, which also takes JSON labelled text/html.

#include <memory>

#include "Core/HXNewsNetworkBaseClient.h"

class HXNewsNetworkClientWithBaseURL : public HXNewsNetworkBaseClient {
public:
    // Made once, on first use, from any thread.
    static std::shared_ptr<HXNewsNetworkClientWithBaseURL> sharedClient();

    explicit HXNewsNetworkClientWithBaseURL(std::optional<std::string> baseURL);
    std::string className() const override { return "HXNewsNetworkClientWithBaseURL"; }
};
