#include "Share/UIViewControllerShareHelper.h"

#include "Share/HXShareEngine.h"
#include "Share/HXShareViewController.h"
#include "UIKit/ViewController.h"

namespace UIViewControllerShareHelper {

void shareMessage(const std::shared_ptr<ui::ViewController>& controller, const HXShareMessagePtr& message,
                  int forServiceType) {
    switch (forServiceType) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 64:
        case 128:
        case 256:
        case 512:
            HXShareEngine::defaultEngine().shareMessage(message, forServiceType);
            break;
        case 32:
        case 1024:
            shareMessage(controller, message, forServiceType, controller);
            break;
        default:
            break;
    }
}

void shareMessage(const std::shared_ptr<ui::ViewController>& /*controller*/, const HXShareMessagePtr& message,
                  int forServiceType, const std::shared_ptr<ui::ViewController>& withParentController) {
    if (!withParentController) return;
    withParentController->presentViewController(
        HXShareViewController::initWithServiceType(forServiceType, message), true);
}

bool shouldAutorotate(const ui::ViewController& controller) {
    return controller.className() == "MPInlineVideoFullscreenViewController";
}

}  // namespace UIViewControllerShareHelper
