#include "Core/HXNewsNetworkVerifyCodeClient.h"

#include "Core/CoreSettings.h"
#include "Foundation/ProcessWide.h"

std::shared_ptr<HXNewsNetworkVerifyCodeClient> HXNewsNetworkVerifyCodeClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static ns::ProcessWide<std::shared_ptr<HXNewsNetworkVerifyCodeClient>> client(
        "HXNewsNetworkVerifyCodeClient::sharedClient",
        [] { return std::make_shared<HXNewsNetworkVerifyCodeClient>(CoreSettings::verifyCodeBaseURL()); });
    return client.get();
}
