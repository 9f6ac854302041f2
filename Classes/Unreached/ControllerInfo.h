#pragma once
// ControllerInfo: a routing record naming the screen class to open for an item, and the web address it stands
// for. A screen class is given as ControllerClass::of<Screen>(): its name, whether it is the article browser
// or a kind of it, and how to make one for an item (initWithAbstract). Main thread.

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "Content/NewsBrowserController.h"
#include "Foundation/Object.h"
#include "Model/Abstract.h"
#include "Shell/HXViewController.h"

struct ControllerClass {
    std::string name;
    bool isNewsBrowserKind = false;
    std::function<HXViewControllerPtr(const AbstractPtr&)> initWithAbstract;

    // A class offers initWithAbstract as a static maker; the browser family, which has none, takes its item
    // as the shown item.
    template <class Screen>
    static ControllerClass of() {
        ControllerClass info;
        info.name = Screen().className();
        info.isNewsBrowserKind = std::is_base_of_v<NewsBrowserController, Screen>;
        info.initWithAbstract = [](const AbstractPtr& abstract) -> HXViewControllerPtr {
            if constexpr (requires { Screen::initWithAbstract(abstract); }) {
                return Screen::initWithAbstract(abstract);
            } else if constexpr (std::is_base_of_v<NewsBrowserController, Screen>) {
                auto screen = std::make_shared<Screen>();
                screen->setCurrentAbstract(abstract);
                return screen;
            } else {
                return nullptr;
            }
        };
        return info;
    }
};

// The item class a record makes: init, then the id is set.
using AbstractClass = std::function<AbstractPtr()>;

template <class Item>
AbstractClass abstractClass() {
    return [] { return std::make_shared<Item>(); };
}

class ControllerInfo : public ns::Object {
public:
    std::string className() const override { return "ControllerInfo"; }

    const AbstractPtr& abstract() const { return abstract_; }
    void setAbstract(AbstractPtr abstract) { abstract_ = std::move(abstract); }
    const std::optional<std::string>& originalUrl() const { return originalUrl_; }
    void setOriginalUrl(std::optional<std::string> url) { originalUrl_ = std::move(url); }
    const std::optional<ControllerClass>& controllerClass() const { return controllerClass_; }
    void setControllerClass(std::optional<ControllerClass> controllerClass) {
        controllerClass_ = std::move(controllerClass);
    }

private:
    AbstractPtr abstract_;
    std::optional<std::string> originalUrl_;
    std::optional<ControllerClass> controllerClass_;
};

using ControllerInfoPtr = std::shared_ptr<ControllerInfo>;
