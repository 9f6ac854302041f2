#include "Model/AbstractScreens.h"

#include "Foundation/Log.h"
#include "Foundation/Object.h"
#include "UIKit/ViewController.h"

namespace AbstractScreens {

namespace {

PushRoute& installedRoute() {
    static PushRoute route;
    return route;
}

}  // namespace

std::shared_ptr<ui::ViewController> makeScreen(const std::string& className) {
    return std::dynamic_pointer_cast<ui::ViewController>(ns::ClassRegistry::make(className));
}

void setPushRoute(PushRoute route) {
    installedRoute() = std::move(route);
}

void pushViewController(ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& screen,
                        bool animated) {
    if (!screen) return;
    const PushRoute& route = installedRoute();
    if (!route) {
        ns::log("no navigation installed: " + screen->className() + " is not shown");
        return;
    }
    route(sender, screen, animated);
}

}  // namespace AbstractScreens
