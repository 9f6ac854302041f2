#include "Core/HXNewsNetworkVerifyCodeClient.h"

#include "Core/CoreSettings.h"

std::shared_ptr<HXNewsNetworkVerifyCodeClient> HXNewsNetworkVerifyCodeClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static const auto* client = new std::shared_ptr<HXNewsNetworkVerifyCodeClient>(
        std::make_shared<HXNewsNetworkVerifyCodeClient>(CoreSettings::verifyCodeBaseURL()));
    return *client;
}
