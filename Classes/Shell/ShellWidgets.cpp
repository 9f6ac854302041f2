#include "Shell/ShellWidgets.h"

#include "Foundation/Object.h"

namespace ShellWidgets {

namespace {

template <class T>
std::shared_ptr<T> makeNamed(const char* className) {
    return std::dynamic_pointer_cast<T>(ns::ClassRegistry::make(className));
}

}  // namespace

std::shared_ptr<ui::Button> alphaButtonWithType(ui::ButtonType type) {
    // The alpha button is always of the custom kind here; another kind gets the platform's button.
    if (type == ui::UIButtonTypeCustom)
        if (auto button = makeNamed<ui::Button>("HXAlphaButton")) return button;
    return ui::Button::buttonWithType(type);
}

std::shared_ptr<ui::Button> alphaButtonWithFrame(const ui::Rect& frame) {
    auto button = makeNamed<ui::Button>("HXAlphaButton");
    if (!button) button = std::make_shared<ui::Button>(frame);
    button->setFrame(frame);
    button->setExclusiveTouch(true);
    return button;
}

std::shared_ptr<ui::View> blurViewWithFrame(const ui::Rect& frame, const ui::Color& tint) {
    auto view = makeNamed<ui::View>("HXBlurView");
    if (!view) {
        // Without the blur the tint is what shows: a translucent fill of it.
        view = ui::View::create(frame);
        view->setBackgroundColor(tint);
        return view;
    }
    view->setFrame(frame);
    if (auto tinting = std::dynamic_pointer_cast<HXBlurTinting>(view)) tinting->setBlurTintColor(tint);
    return view;
}

std::shared_ptr<ui::TableView> tableViewWithFrame(const ui::Rect& frame, long style) {
    if (style == ui::UITableViewStylePlain)
        if (auto table = makeNamed<ui::TableView>("HXTableView")) {
            table->setFrame(frame);
            return table;
        }
    return std::make_shared<ui::TableView>(frame, style);
}

std::shared_ptr<ui::View> activityIndicatorCoverViewWithFrame(const ui::Rect& frame) {
    auto view = makeNamed<ui::View>("HXActivityIndicatorCoverView");
    if (view) view->setFrame(frame);
    return view;
}

void showDataErrorTextOnly() {
    if (auto tips = makeNamed<HXDataErrorTipShowing>("TipHandler")) tips->showDataErrorTextOnly();
}

}  // namespace ShellWidgets
