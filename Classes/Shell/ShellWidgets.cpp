/*
 * Keeps one named hook per widget the shell cannot build itself, and wraps each hook in a factory
 * that calls it and then sets frame and options. When a hook gives nothing, most factories fall
 * back to a plain platform widget. The cover-view factory returns the empty result instead.
 */
#include "Shell/ShellWidgets.h"

namespace ShellWidgets {

ns::Hook<std::shared_ptr<ui::Button>()>& alphaButtonMaker() {
    // As a function-local static, the hook exists from its first call, whatever the static
    // initialisation order across files.
    static ns::Hook<std::shared_ptr<ui::Button>()> hook("ShellWidgets::alphaButtonMaker");
    return hook;
}

ns::Hook<std::shared_ptr<ui::View>()>& blurViewMaker() {
    static ns::Hook<std::shared_ptr<ui::View>()> hook("ShellWidgets::blurViewMaker");
    return hook;
}

ns::Hook<std::shared_ptr<ui::TableView>()>& tableViewMaker() {
    static ns::Hook<std::shared_ptr<ui::TableView>()> hook("ShellWidgets::tableViewMaker");
    return hook;
}

ns::Hook<std::shared_ptr<ui::View>()>& activityIndicatorCoverViewMaker() {
    static ns::Hook<std::shared_ptr<ui::View>()> hook("ShellWidgets::activityIndicatorCoverViewMaker");
    return hook;
}

ns::Hook<void()>& dataErrorTip() {
    static ns::Hook<void()> hook("ShellWidgets::dataErrorTip");
    return hook;
}

std::shared_ptr<ui::Button> alphaButtonWithType(ui::ButtonType type) {
    // The alpha button is always of the custom kind here; another kind gets the platform's button.
    if (type == ui::UIButtonTypeCustom)
        if (auto button = alphaButtonMaker()()) return button;
    return ui::Button::buttonWithType(type);
}

std::shared_ptr<ui::Button> alphaButtonWithFrame(const ui::Rect& frame) {
    auto button = alphaButtonMaker()();
    // This is the fallback plain button. The frame is set again below on both paths, so both end
    // with the same frame and exclusive touch.
    if (!button) button = std::make_shared<ui::Button>(frame);
    button->setFrame(frame);
    button->setExclusiveTouch(true);
    return button;
}

std::shared_ptr<ui::View> blurViewWithFrame(const ui::Rect& frame, const ui::Color& tint) {
    auto view = blurViewMaker()();
    if (!view) {
        // Without the blur the tint is what shows: a translucent fill of it.
        view = ui::View::create(frame);
        view->setBackgroundColor(tint);
        return view;
    }
    view->setFrame(frame);
    // Only views adopting HXBlurTinting receive the tint.
    if (auto tinting = std::dynamic_pointer_cast<HXBlurTinting>(view)) tinting->setBlurTintColor(tint);
    return view;
}

std::shared_ptr<ui::TableView> tableViewWithFrame(const ui::Rect& frame, long style) {
    // Only the plain style goes to the maker. Any other style, or a maker giving nothing, builds a
    // platform table with that style.
    if (style == ui::UITableViewStylePlain)
        if (auto table = tableViewMaker()()) {
            table->setFrame(frame);
            return table;
        }
    return std::make_shared<ui::TableView>(frame, style);
}

std::shared_ptr<ui::View> activityIndicatorCoverViewWithFrame(const ui::Rect& frame) {
    auto view = activityIndicatorCoverViewMaker()();
    // No fallback: callers get null when the maker gives nothing.
    if (view) view->setFrame(frame);
    return view;
}

void showDataErrorTextOnly() {
    dataErrorTip()();
}

}  // namespace ShellWidgets
