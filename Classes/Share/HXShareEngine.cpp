/*
 * Keeps one process-wide engine that holds the registered share services, both as a list in
 * registration order and as a map keyed by each service's type. Callers register types at
 * start-up, which builds each service and then runs the kit registration of every registered
 * service; later calls pick a service by type and ask it, through a cast, for an optional ability
 * such as login, logout or URL handling, doing nothing or answering false when it has none. A type
 * never registered still gets a service, made afresh on each lookup, except the one Tencent Weibo
 * instance kept aside.
 */
#include "Share/HXShareEngine.h"

#include <algorithm>
#include <limits>

#include "Foundation/ProcessWide.h"
#include "Foundation/Thread.h"
#include "Share/HXQQShareService.h"
#include "Share/HXQZoneShareService.h"
#include "Share/HXTencentWBShareService.h"
#include "Share/HXWBShareService.h"
#include "Share/HXWXSessionShareService.h"
#include "Share/HXWXTimelineShareService.h"

namespace {

// Null for a null service and for one that does not implement the interface, which callers treat
// as not supported.
template <class Operation>
std::shared_ptr<Operation> answering(const HXShareServicePtr& service) {
    return std::dynamic_pointer_cast<Operation>(service);
}

// 0 when the service or its information is missing.
int typeOf(const HXShareServicePtr& service) {
    auto info = service ? service->serviceInfo() : nullptr;
    return info ? info->serviceType() : 0;
}

}  // namespace

HXShareEngine& HXShareEngine::defaultEngine() {
    static ns::ProcessWide<std::shared_ptr<HXShareEngine>> engine(
        "HXShareEngine::defaultEngine", [] { return std::make_shared<HXShareEngine>(); });
    return *engine.get();
}

void HXShareEngine::registerApplicationWithServicesType(std::initializer_list<int> types) {
    registerApplicationWithServicesType(std::vector<int>(types));
}

void HXShareEngine::registerApplicationWithServicesType(const std::vector<int>& types) {
    NS_ASSERT_MAIN_THREAD();
    for (int type : types) {
        if (auto service = serviceForServiceType(type)) registerService(service);
    }
    // Runs registration for every service in the list, including ones registered by an earlier
    // call, not only those just added.
    registerApplication();
}

void HXShareEngine::registerApplication() {
    NS_ASSERT_MAIN_THREAD();
    // A copy: a kit registration must not be able to disturb the walk.
    auto services = services_;
    for (const auto& service : services) {
        if (auto registering = answering<HXShareServiceRegisterApplication>(service))
            registering->registerApplication();
    }
}

std::string HXShareEngine::keyForServiceType(int type) {
    // Example: type 8 gives the key SERVICE_8.
    return "SERVICE_" + std::to_string(type);
}

HXShareServicePtr HXShareEngine::serviceForServiceType(int type) {
    // A registered service wins, so after registration each lookup of that type returns the same
    // instance.
    if (auto registered = typeToService_[keyForServiceType(type)].objectAs<HXShareService>())
        return registered;
    switch (type) {
        case HXShareServiceTypeWB:
            return HXWBShareService::service();
        case HXShareServiceTypeWXSession:
            return HXWXSessionShareService::service();
        case HXShareServiceTypeWXTimeline:
            return HXWXTimelineShareService::service();
        case HXShareServiceTypeQZone:
            return HXQZoneShareService::service();
        case HXShareServiceTypeQQ:
            return HXQQShareService::service();
        case HXShareServiceTypeTencentWB:
            // Unlike the other types, an unregistered Tencent Weibo service is made once and kept,
            // so repeated lookups return it.
            if (!unregisteredTencentWeibo_) unregisteredTencentWeibo_ = HXTencentWBShareService::service();
            return unregisteredTencentWeibo_;
        default:
            return nullptr;
    }
}

void HXShareEngine::registerService(const HXShareServicePtr& service) {
    NS_ASSERT_MAIN_THREAD();
    // A null service is ignored. The map is keyed by the service's own type, so a later service of
    // the same type replaces the mapping while the list keeps both.
    if (!service) return;
    services_.push_back(service);
    typeToService_.set(keyForServiceType(typeOf(service)), ns::Value(service));
}

bool HXShareEngine::isAvailableForServiceType(int type) {
    auto service = serviceForServiceType(type);
    return service && service->isAvailable();
}

std::vector<HXShareServicePtr> HXShareEngine::availableServices() {
    NS_ASSERT_MAIN_THREAD();
    std::vector<HXShareServicePtr> available;
    for (const auto& service : services_) {
        // Availability is checked on the service mapped to this one's type; the result keeps
        // registration order.
        if (isAvailableForServiceType(typeOf(service))) available.push_back(service);
    }
    return available;
}

std::vector<HXShareServicePtr> HXShareEngine::authorizeServices() {
    NS_ASSERT_MAIN_THREAD();
    std::vector<HXShareServicePtr> authorize;
    for (const auto& service : services_) {
        // Only services that implement login are listed.
        if (isAvailableForServiceType(typeOf(service)) && answering<HXShareServiceLogin>(service))
            authorize.push_back(service);
    }
    return authorize;
}

std::vector<HXShareServicePtr> HXShareEngine::sortedAvailableServicesUsingSequence(
    const std::vector<std::string>& sequence) {
    sequence_ = sequence;
    return availableServices();
}

std::vector<HXShareServicePtr> HXShareEngine::sortedAuthorizeServicesUsingSequence(
    const std::vector<std::string>& sequence) {
    sequence_ = sequence;
    return authorizeServices();
}

void HXShareEngine::loginForServiceType(int type) {
    NS_ASSERT_MAIN_THREAD();
    if (auto login = answering<HXShareServiceLogin>(serviceForServiceType(type))) login->login();
}

bool HXShareEngine::logoutForServiceType(int type) {
    NS_ASSERT_MAIN_THREAD();
    auto logout = answering<HXShareServiceLogout>(serviceForServiceType(type));
    // False when the service has no logout ability.
    return logout && logout->logout();
}

bool HXShareEngine::isValidForServiceType(int type) {
    auto valid = answering<HXShareServiceIsValid>(serviceForServiceType(type));
    return valid && valid->isValid();
}

void HXShareEngine::setRootViewController(const std::shared_ptr<ui::ViewController>& controller, int type) {
    NS_ASSERT_MAIN_THREAD();
    if (auto setter = answering<HXShareServiceSetRootViewController>(serviceForServiceType(type)))
        setter->setRootViewController(controller);
}

void HXShareEngine::loadUserInfoForServiceType(int type) {
    NS_ASSERT_MAIN_THREAD();
    if (auto loader = answering<HXShareServiceLoadUserInfo>(serviceForServiceType(type)))
        loader->loadUserInfo();
}

void HXShareEngine::shareMessage(const HXShareMessagePtr& message, int type) {
    NS_ASSERT_MAIN_THREAD();
    if (auto service = serviceForServiceType(type)) service->shareMessage(message);
}

bool HXShareEngine::handleOpenURL(const std::string& url) {
    NS_ASSERT_MAIN_THREAD();
    // A copy: a service's callbacks run inside the walk.
    auto services = services_;
    for (const auto& service : services) {
        auto handler = answering<HXShareServiceHandleOpenURL>(service);
        // The first service in registration order that accepts the URL ends the walk.
        if (handler && handler->handleOpenURL(url)) return true;
    }
    return false;
}

namespace NSMutableArrayHXShareServiceSequence {

void sortUsingSequence(std::vector<HXShareServicePtr>& services, const std::vector<std::string>& sequence) {
    // An entry's rank is the index of its type's decimal text in the sequence; types not listed
    // rank last.
    auto position = [&](const HXShareServicePtr& service) {
        auto it = std::find(sequence.begin(), sequence.end(), std::to_string(typeOf(service)));
        return it == sequence.end() ? std::numeric_limits<std::size_t>::max()
                                    : static_cast<std::size_t>(it - sequence.begin());
    };
    // Stable, so unlisted services and ties keep their relative order. Example: types 8, 4, 16
    // with sequence {"16", "8"} become 16, 8, 4.
    std::stable_sort(
        services.begin(), services.end(),
        [&](const HXShareServicePtr& a, const HXShareServicePtr& b) { return position(a) < position(b); });
}

}  // namespace NSMutableArrayHXShareServiceSequence
