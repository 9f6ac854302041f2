#pragma once
// The spine of sharing: a registry of share services by type code. The app delegate registers the five
// services once at launch and hands every opened URL that is not the app's own to handleOpenURL; screens ask
// the engine for available services and forward login, logout, validity and shares to the service of a type.
// Main thread (debug builds check it).

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Share/HXShareMessage.h"
#include "Share/HXShareService.h"

class HXShareEngine : public ns::Object {
public:
    // The one engine, made on the first call.
    static HXShareEngine& defaultEngine();
    HXShareEngine() = default;

    // For each code in order: the registered service of that type, or a new one, is registered (a code
    // without a service class is skipped); then every registered service registers with its kit, in
    // registration order.
    void registerApplicationWithServicesType(std::initializer_list<int> types);
    void registerApplicationWithServicesType(const std::vector<int>& types);
    void registerApplication();

    // "SERVICE_<type>".
    static std::string keyForServiceType(int type);
    // The registered service of the type, else a new (unregistered) service of the type's class, else none.
    // Tencent Weibo's unregistered service is made once and kept.
    HXShareServicePtr serviceForServiceType(int type);
    // Appends the service and files it under its board information's type.
    void registerService(const HXShareServicePtr& service);

    bool isAvailableForServiceType(int type);
    // The registered services whose type is available now, in registration order.
    std::vector<HXShareServicePtr> availableServices();
    // The registered services that are available and can log in, in registration order.
    std::vector<HXShareServicePtr> authorizeServices();
    // Keep the preferred order for later; the lists come back in registration order.
    std::vector<HXShareServicePtr> sortedAvailableServicesUsingSequence(
        const std::vector<std::string>& sequence);
    std::vector<HXShareServicePtr> sortedAuthorizeServicesUsingSequence(
        const std::vector<std::string>& sequence);

    // Forwarded to the type's service when it answers the operation; NO or nothing when it does not.
    void loginForServiceType(int type);
    bool logoutForServiceType(int type);
    bool isValidForServiceType(int type);
    void setRootViewController(const std::shared_ptr<ui::ViewController>& controller, int type);
    void loadUserInfoForServiceType(int type);
    void shareMessage(const HXShareMessagePtr& message, int type);

    // Offers the URL to the registered services that take URLs, in registration order, stopping at the first
    // that accepts it. NO when none does.
    bool handleOpenURL(const std::string& url);

    const std::vector<HXShareServicePtr>& services() const { return services_; }
    const std::optional<std::vector<std::string>>& sequence() const { return sequence_; }

private:
    std::vector<HXShareServicePtr> services_;
    ns::Dictionary typeToService_;
    std::optional<std::vector<std::string>> sequence_;
    // Tencent Weibo is never registered, yet the root controller set for it must reach the instance that
    // later logs in: the engine keeps the one it made.
    HXShareServicePtr unregisteredTencentWeibo_;
};

// Sorts services in place by the position of each one's type, as decimal text, in the sequence; a type the
// sequence does not name sorts after every named one. Equal positions keep their order.
namespace NSMutableArrayHXShareServiceSequence {
void sortUsingSequence(std::vector<HXShareServicePtr>& services, const std::vector<std::string>& sequence);
}
