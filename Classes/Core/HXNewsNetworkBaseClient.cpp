/*
 * Turns each verb call into a request, queues it and hands back the wrapper that carries the
 * caller's result blocks. Every verb method runs through send, which builds with
 * normalRequestWithMethod and passes no settings. Both enqueue overloads end in the same sequence:
 * the wrapper, its settings, the operation made from request and wrapper, its callback queues, and
 * then the queue. The priority variants call the plain verb method and adjust the operation only
 * after it has been queued.
 */
#include "Core/HXNewsNetworkBaseClient.h"

HXNetworkBaseClient::WrapperPtr HXNewsNetworkBaseClient::send(const std::string& method,
                                                              const std::string& path,
                                                              const ns::Value& parameters,
                                                              SuccessBlock success, FailureBlock failure,
                                                              bool callbackRunInGlobalQueue) {
    // Nothing here alters the request between building and queueing it.
    const net::URLRequest request = normalRequestWithMethod(method, path, parameters);
    return enqueueOperationWithRequest(request, std::nullopt, std::move(success), std::move(failure),
                                       callbackRunInGlobalQueue);
}

HXNetworkBaseClient::WrapperPtr HXNewsNetworkBaseClient::enqueueOperationWithRequest(
    const net::URLRequest& request, const std::optional<ns::Dictionary>& settings, SuccessBlock success,
    FailureBlock failure, bool callbackRunInGlobalQueue) {
    // The wrapper is made first because the operation is built around it, and its settings go on
    // before the request is queued and can run.
    const WrapperPtr wrapper = wrapperWithRequest(request, std::move(success), std::move(failure));
    wrapper->setSettings(settings);
    const auto operation = HTTPRequestOperationWithRequest(request, wrapper);
    // The callback queues are chosen before enqueueing, because once queued the operation may
    // start and finish at any time, so the choice must be in place before any result block can
    // run.
    setCallbackQueues(operation, callbackRunInGlobalQueue);
    enqueueHTTPRequestOperation(operation);
    // The caller gets the wrapper rather than the operation; wrapper->operation() is how the
    // priority variants reach it afterwards.
    return wrapper;
}

HXNetworkBaseClient::WrapperPtr HXNewsNetworkBaseClient::enqueueOperationWithRequest(
    const net::URLRequest& request, SuccessBlock success, FailureBlock failure,
    bool callbackRunInGlobalQueue) {
    // Behaves as the full overload with no per-request settings.
    return enqueueOperationWithRequest(request, std::nullopt, std::move(success), std::move(failure),
                                       callbackRunInGlobalQueue);
}

HXNetworkBaseClient::WrapperPtr HXNewsNetworkBaseClient::getPath(const std::string& path,
                                                                 const ns::Value& parameters,
                                                                 SuccessBlock success, FailureBlock failure,
                                                                 bool callbackRunInGlobalQueue) {
    // Whether the parameters go in the query or the body is the builder's choice for this verb,
    // not decided here.
    return send("GET", path, parameters, std::move(success), std::move(failure), callbackRunInGlobalQueue);
}

HXNetworkBaseClient::WrapperPtr HXNewsNetworkBaseClient::postPath(const std::string& path,
                                                                  const ns::Value& parameters,
                                                                  SuccessBlock success, FailureBlock failure,
                                                                  bool callbackRunInGlobalQueue) {
    return send("POST", path, parameters, std::move(success), std::move(failure), callbackRunInGlobalQueue);
}

HXNetworkBaseClient::WrapperPtr HXNewsNetworkBaseClient::putPath(const std::string& path,
                                                                 const ns::Value& parameters,
                                                                 SuccessBlock success, FailureBlock failure,
                                                                 bool callbackRunInGlobalQueue) {
    return send("PUT", path, parameters, std::move(success), std::move(failure), callbackRunInGlobalQueue);
}

HXNetworkBaseClient::WrapperPtr HXNewsNetworkBaseClient::deletePath(const std::string& path,
                                                                    const ns::Value& parameters,
                                                                    SuccessBlock success,
                                                                    FailureBlock failure,
                                                                    bool callbackRunInGlobalQueue) {
    return send("DELETE", path, parameters, std::move(success), std::move(failure), callbackRunInGlobalQueue);
}

HXNetworkBaseClient::WrapperPtr HXNewsNetworkBaseClient::getPath(const std::string& path,
                                                                 const ns::Value& parameters, long priority,
                                                                 SuccessBlock success, FailureBlock failure,
                                                                 bool callbackRunInGlobalQueue) {
    WrapperPtr wrapper =
        getPath(path, parameters, std::move(success), std::move(failure), callbackRunInGlobalQueue);
    // Set once queued: it orders the request among those still waiting and changes nothing once it started.
    if (const auto operation = wrapper->operation()) operation->setQueuePriority(priority);
    return wrapper;
}

HXNetworkBaseClient::WrapperPtr HXNewsNetworkBaseClient::postPath(const std::string& path,
                                                                  const ns::Value& parameters, long priority,
                                                                  SuccessBlock success, FailureBlock failure,
                                                                  bool callbackRunInGlobalQueue) {
    WrapperPtr wrapper =
        postPath(path, parameters, std::move(success), std::move(failure), callbackRunInGlobalQueue);
    // Works as the GET variant: a POST that has already started is not reordered by the new
    // priority.
    if (const auto operation = wrapper->operation()) operation->setQueuePriority(priority);
    return wrapper;
}
