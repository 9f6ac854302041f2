#include "Share/ShareRegistration.h"

#include <mutex>

#include "Share/HXShareMessage.h"
#include "Share/HXShareServiceUserInfo.h"
#include "Share/UIViewControllerShareHelper.h"
#include "UIKit/ViewController.h"

void registerShare() {
    static std::once_flag classes;
    std::call_once(classes, [] {
        ns::ClassRegistry::registerClass<HXShareMessage>("HXShareMessage");
        ns::ClassRegistry::registerClass<HXFeedBackMessage>("HXFeedBackMessage");
        ns::ClassRegistry::registerClass<HXShareServiceUserInfo>("HXShareServiceUserInfo");
    });
    // The app's screens stay upright: a controller that keeps the default rotation answer answers NO, and
    // only the system's inline-video full screen turns.
    ui::ViewController::defaultAutorotation().install([](const ui::ViewController& controller) {
        return UIViewControllerShareHelper::shouldAutorotate(controller);
    });
}
