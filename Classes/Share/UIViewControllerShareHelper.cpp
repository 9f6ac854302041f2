/*
 * Routes a share by service code: codes that open the edit screen present it modally over the
 * calling screen, the other routed codes go to the default share engine, and every remaining code
 * is dropped. It also holds the rotation rule that the registration installs as the default
 * answer.
 */
#include "Share/UIViewControllerShareHelper.h"

#include "Share/HXShareEngine.h"
#include "Share/HXShareServiceType.h"
#include "Share/HXShareViewController.h"
#include "UIKit/ViewController.h"

namespace UIViewControllerShareHelper {

bool opensEditScreen(int serviceType) {
    return serviceType == HXShareServiceTypeTencentWB || serviceType == HXShareServiceTypeShareEdit;
}

bool routesServiceType(int serviceType) {
    switch (serviceType) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 64:
        case 128:
        case 256:
        case 512:
            return true;
        default:
            return opensEditScreen(serviceType);
    }
}

void shareMessage(const std::shared_ptr<ui::ViewController>& controller, const HXShareMessagePtr& message,
                  int forServiceType) {
    // An unrouted code returns with no effect.
    if (!routesServiceType(forServiceType)) return;
    // The calling screen is also the parent of the edit screen.
    if (opensEditScreen(forServiceType))
        shareMessage(controller, message, forServiceType, controller);
    else
        HXShareEngine::defaultEngine().shareMessage(message, forServiceType);
}

void shareMessage(const std::shared_ptr<ui::ViewController>& /*controller*/, const HXShareMessagePtr& message,
                  int forServiceType, const std::shared_ptr<ui::ViewController>& withParentController) {
    // A null parent drops the share without presenting anything.
    if (!withParentController) return;
    withParentController->presentViewController(
        HXShareViewController::initWithServiceType(forServiceType, message), true);
}

bool shouldAutorotate(const ui::ViewController& controller) {
    // Exact class-name match; every other controller answers false.
    return controller.className() == "MPInlineVideoFullscreenViewController";
}

}  // namespace UIViewControllerShareHelper
