/*
 * Turns routing records into screens and opens web addresses in NewsBrowserController. A record
 * pairs an optional item, made by abstractClass and given the news id, with an optional screen
 * class. createViewControllerWithInfo builds the screen through that class's initWithAbstract, and
 * presentNewViewController pushes it. Address lookup goes through
 * CreateControllerInfoWithOriginUrl, which always answers nullptr, so createViewControllerWithUrl
 * always answers nullptr as well.
 */
#include "UIViewControllerURL.h"

#include "Content/NewsBrowserController.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/ViewController.h"

namespace UIViewControllerURL {

ControllerInfoPtr createControllerInfoWithAbstract(ui::ViewController&, const AbstractClass& abstractClass,
                                                   const std::string& newsid,
                                                   std::optional<ControllerClass> controllerClass,
                                                   const std::optional<std::string>& originUrl) {
    auto info = std::make_shared<ControllerInfo>();
    // An empty factory, or one that makes no item, leaves the record without an item but still
    // sets its class and address.
    if (abstractClass) {
        if (auto item = abstractClass()) {
            item->setAbstractId(newsid);
            info->setAbstract(item);
        }
    }
    info->setControllerClass(std::move(controllerClass));
    info->setOriginalUrl(originUrl);
    return info;
}

ControllerInfoPtr CreateControllerInfoWithOriginUrl(ui::ViewController&, const std::string&) {
    return nullptr;
}

HXViewControllerPtr createViewControllerWithInfo(ui::ViewController&, const ControllerInfoPtr& info) {
    // No record, no class or no initWithAbstract each give nullptr; a null item is passed on as it
    // is.
    if (!info || !info->controllerClass() || !info->controllerClass()->initWithAbstract) return nullptr;
    return info->controllerClass()->initWithAbstract(info->abstract());
}

HXViewControllerPtr createViewControllerWithUrl(ui::ViewController& receiver, const std::string& url) {
    auto info = CreateControllerInfoWithOriginUrl(receiver, url);
    return info ? createViewControllerWithInfo(receiver, info) : nullptr;
}

bool presentNewViewController(ui::ViewController& receiver, const ControllerInfoPtr& info) {
    // A missing record also answers false.
    if (!info || !info->controllerClass() || !info->controllerClass()->isNewsBrowserKind) return false;
    auto screen = createViewControllerWithInfo(receiver, info);
    // A browser-family class whose screen cannot be made still answers true.
    if (!screen) return true;
    auto* base = dynamic_cast<HXViewController*>(&receiver);
    // Pushing through the receiver's own slide stack is tried before treating the receiver as a
    // stack itself.
    if (base && base->slideNavigationController()) {
        UIViewControllerPushPop::pushViewController(receiver, screen, true);
    } else if (auto* stack = dynamic_cast<HXSlideNavigationController*>(&receiver)) {
        stack->pushViewController(screen, true);
    }
    return true;
}

bool openUrlWithBrower(ui::ViewController& receiver, const std::string& url) {
    auto browser = std::make_shared<NewsBrowserController>();
    browser->initWithMainPageUrlString(url);
    browser->setCloseMethod(1);  // closing pops within its own stack, else ends the presentation
    // Presented with animation; the address is not checked, and the answer is always true.
    receiver.presentModalViewController(browser, true);
    return true;
}

bool presentViewControllerWithUrl(ui::ViewController& receiver, const std::string& url) {
    auto* stack = dynamic_cast<HXSlideNavigationController*>(&receiver);
    // A receiver that is not a slide stack gets no browser at all.
    if (!stack) return false;
    auto browser = std::make_shared<NewsBrowserController>();
    browser->initWithMainPageUrlString(url);
    browser->setCloseMethod(0);  // closing pops
    stack->pushViewController(browser, true);
    return true;
}

}  // namespace UIViewControllerURL
