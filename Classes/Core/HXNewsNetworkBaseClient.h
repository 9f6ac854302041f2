#pragma once
// HXNewsNetworkBaseClient: the front ends the app's senders use, with a choice of result queue and a queue
// priority.

#include "Core/HXNetworkClient.h"

class HXNewsNetworkBaseClient : public HXNetworkClient {
public:
    using HXNetworkClient::HXNetworkClient;
    std::string className() const override { return "HXNewsNetworkBaseClient"; }

    using HXNetworkClient::deletePath;
    using HXNetworkClient::getPath;
    using HXNetworkClient::postPath;
    using HXNetworkClient::putPath;

    // Builds a request of that verb with the general builder, defaults included, and queues it. With
    // callbackRunInGlobalQueue both result blocks run on the default global queue, else on the main queue.
    WrapperPtr getPath(const std::string& path, const ns::Value& parameters, SuccessBlock success,
                       FailureBlock failure, bool callbackRunInGlobalQueue);
    WrapperPtr postPath(const std::string& path, const ns::Value& parameters, SuccessBlock success,
                        FailureBlock failure, bool callbackRunInGlobalQueue);
    WrapperPtr putPath(const std::string& path, const ns::Value& parameters, SuccessBlock success,
                       FailureBlock failure, bool callbackRunInGlobalQueue);
    WrapperPtr deletePath(const std::string& path, const ns::Value& parameters, SuccessBlock success,
                          FailureBlock failure, bool callbackRunInGlobalQueue);
    // As above, then the operation's queue priority (-8, -4, 0, 4, 8): set once the operation waits in the
    // queue, so it orders only requests that have not started.
    WrapperPtr getPath(const std::string& path, const ns::Value& parameters, long priority,
                       SuccessBlock success, FailureBlock failure, bool callbackRunInGlobalQueue);
    WrapperPtr postPath(const std::string& path, const ns::Value& parameters, long priority,
                        SuccessBlock success, FailureBlock failure, bool callbackRunInGlobalQueue);

    WrapperPtr enqueueOperationWithRequest(const net::URLRequest& request,
                                           const std::optional<ns::Dictionary>& settings,
                                           SuccessBlock success, FailureBlock failure,
                                           bool callbackRunInGlobalQueue);
    WrapperPtr enqueueOperationWithRequest(const net::URLRequest& request, SuccessBlock success,
                                           FailureBlock failure, bool callbackRunInGlobalQueue);
    using HXNetworkClient::enqueueOperationWithRequest;

private:
    WrapperPtr send(const std::string& method, const std::string& path, const ns::Value& parameters,
                    SuccessBlock success, FailureBlock failure, bool callbackRunInGlobalQueue);
};
