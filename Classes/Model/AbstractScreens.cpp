/*
 * Keeps one named hook per screen face plus one push route. Item code can then make and push
 * screens whose libraries install these hooks later.
 */
#include "Model/AbstractScreens.h"

#include "UIKit/ViewController.h"

namespace AbstractScreens {

namespace {

// Declared only, so asking for the maker of a face with no specialization below fails to link.
template <class Setup>
const char* makerName();
template <>
const char* makerName<NewsBrowserControllerSetup>() {
    return "AbstractScreens::maker<NewsBrowserControllerSetup>";
}
template <>
const char* makerName<NewsSimpleBrowserControllerSetup>() {
    return "AbstractScreens::maker<NewsSimpleBrowserControllerSetup>";
}
template <>
const char* makerName<ClassicArticleControllerSetup>() {
    return "AbstractScreens::maker<ClassicArticleControllerSetup>";
}
template <>
const char* makerName<PlayerSuperViewControllerSetup>() {
    return "AbstractScreens::maker<PlayerSuperViewControllerSetup>";
}
template <>
const char* makerName<DialogueViewControllerSetup>() {
    return "AbstractScreens::maker<DialogueViewControllerSetup>";
}

}  // namespace

// A function-local static, built on first call and named for diagnostics; every caller of a face
// shares this one hook.
template <class Setup>
ns::Hook<Screen<Setup>()>& maker() {
    static ns::Hook<Screen<Setup>()> hook(makerName<Setup>());
    return hook;
}

// The header gives maker no body, so these five instantiations are the only faces other files can
// use.
template ns::Hook<Screen<NewsBrowserControllerSetup>()>& maker<NewsBrowserControllerSetup>();
template ns::Hook<Screen<NewsSimpleBrowserControllerSetup>()>& maker<NewsSimpleBrowserControllerSetup>();
template ns::Hook<Screen<ClassicArticleControllerSetup>()>& maker<ClassicArticleControllerSetup>();
template ns::Hook<Screen<PlayerSuperViewControllerSetup>()>& maker<PlayerSuperViewControllerSetup>();
template ns::Hook<Screen<DialogueViewControllerSetup>()>& maker<DialogueViewControllerSetup>();

ns::Hook<void(ui::ViewController&, const std::shared_ptr<ui::ViewController>&, bool)>& pushRoute() {
    static ns::Hook<void(ui::ViewController&, const std::shared_ptr<ui::ViewController>&, bool)> hook(
        "AbstractScreens::pushRoute");
    return hook;
}

void pushViewController(ui::ViewController& sender, const std::shared_ptr<ui::ViewController>& screen,
                        bool animated) {
    // A screen that was not made stops here, so the route is never called with null.
    if (!screen) return;
    pushRoute()(sender, screen, animated);
}

}  // namespace AbstractScreens
