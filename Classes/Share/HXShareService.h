#pragma once
// A share service: one per outside service, known by its type code. The base class answers what a service
// must (no board information, available, sharing does nothing); the optional operations are small interfaces
// of their own, because the engine asks whether a service answers each of them. Main thread.

#include <memory>
#include <string>

#include "Foundation/Object.h"
#include "Share/HXShareMessage.h"
#include "Share/HXShareServiceInfo.h"

namespace ui {
class Application;
class ViewController;
}  // namespace ui

class HXShareService : public ns::Object {
public:
    // A new service of this class for the caller.
    static std::shared_ptr<HXShareService> service();

    // What the board shows; a new object on every call. None for the base class.
    virtual HXShareServiceInfoPtr serviceInfo() const;
    // Whether the service can be used on this device now.
    virtual bool isAvailable() const;
    virtual void shareMessage(const HXShareMessagePtr& message);
};

using HXShareServicePtr = std::shared_ptr<HXShareService>;

// Registers the app with the service's kit.
class HXShareServiceRegisterApplication {
public:
    virtual ~HXShareServiceRegisterApplication() = default;
    virtual void registerApplication() = 0;
};

// Starts logging an account in; the outcome comes later as a notification.
class HXShareServiceLogin {
public:
    virtual ~HXShareServiceLogin() = default;
    virtual void login() = 0;
};

class HXShareServiceLogout {
public:
    virtual ~HXShareServiceLogout() = default;
    virtual bool logout() = 0;
};

// An account is logged in with a valid authorisation.
class HXShareServiceIsValid {
public:
    virtual ~HXShareServiceIsValid() = default;
    virtual bool isValid() = 0;
};

// Takes back a URL with which the vendor's app returns; YES when it was the kit's and has been handled.
class HXShareServiceHandleOpenURL {
public:
    virtual ~HXShareServiceHandleOpenURL() = default;
    virtual bool handleOpenURL(const std::string& url) = 0;
};

class HXShareServiceApplicationDidBecomeActive {
public:
    virtual ~HXShareServiceApplicationDidBecomeActive() = default;
    virtual void applicationDidBecomeActive(ui::Application& application) = 0;
};

// The controller from which the service may present its own screens.
class HXShareServiceSetRootViewController {
public:
    virtual ~HXShareServiceSetRootViewController() = default;
    virtual void setRootViewController(const std::shared_ptr<ui::ViewController>& controller) = 0;
};

// Fetches the account's profile; the outcome comes as a notification.
class HXShareServiceLoadUserInfo {
public:
    virtual ~HXShareServiceLoadUserInfo() = default;
    virtual void loadUserInfo() = 0;
};
