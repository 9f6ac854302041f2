#pragma once
// Finding views on screen the way a user names them: by kind, by the text they show, by the image they show.
// Screen tests reach a screen's parts through these instead of accessors kept only for tests, and the walk
// host finds what a script names with findVisibleView.
//
// findVisibleView looks for the visible view that shows a text. A view shows a text when its line of the view
// dump carries it (a label's text, a button's title, a text field's text ...) or names its image (tab icons
// and picture buttons have no title). Visible means: in a visible window, neither it nor a superview hidden
// or nearly transparent, and some of it inside the screen and inside every clipping superview. Among the
// views that show the text, the best match wins: the whole text (leading and trailing blanks aside), then the
// image name, then a text that contains it; within one kind, a view the touch would really reach (nothing
// drawn over it takes it), then the front-most.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UIKit/Application.h"
#include "UIKit/TextField.h"
#include "UIKit/View.h"
#include "UIKit/Window.h"

namespace ui::testing {

struct ViewMatch {
    ui::ViewPtr view;
    ui::Point screenPoint;  // the centre of the view's visible part, in screen points
};

// Over the given windows, listed back to front (as ui::Application::windows() lists them), on a screen of
// `screenBounds`.
std::optional<ViewMatch> findVisibleView(const std::vector<ui::WindowPtr>& windows, std::string_view text,
                                         const ui::Rect& screenBounds);
// Over the application's visible windows on the main screen.
std::optional<ViewMatch> findVisibleView(std::string_view text);

// The text a view shows (a label's text, a button's current title, a field's text), as the dump gives it.
inline std::optional<std::string> shownText(const ui::View& view) {
    ui::ViewDumpAttributes attributes;
    view.dumpAttributes(attributes);
    return attributes.text;
}

// The name of the image a view shows, as the dump gives it.
inline std::optional<std::string> shownImage(const ui::View& view) {
    ui::ViewDumpAttributes attributes;
    view.dumpAttributes(attributes);
    return attributes.image;
}

// Every view of kind T under `root` (itself included) that `matches`, depth first, back to front.
template <class T = ui::View>
std::vector<std::shared_ptr<T>> findViews(const ui::ViewPtr& root,
                                          const std::function<bool(const T&)>& matches = {}) {
    std::vector<std::shared_ptr<T>> found;
    std::function<void(const ui::ViewPtr&)> visit = [&](const ui::ViewPtr& view) {
        if (auto typed = std::dynamic_pointer_cast<T>(view); typed && (!matches || matches(*typed)))
            found.push_back(typed);
        for (const auto& sub : view->subviews()) visit(sub);
    };
    if (root) visit(root);
    return found;
}

// The first such view, or null.
template <class T = ui::View>
std::shared_ptr<T> findView(const ui::ViewPtr& root, const std::function<bool(const T&)>& matches = {}) {
    auto found = findViews<T>(root, matches);
    return found.empty() ? nullptr : found.front();
}

// The first view of kind T that shows `text`.
template <class T = ui::View>
std::shared_ptr<T> findViewWithText(const ui::ViewPtr& root, const std::string& text) {
    return findView<T>(root, [&](const T& view) { return shownText(view) == text; });
}

// The first view of kind T that shows the image named `name`.
template <class T = ui::View>
std::shared_ptr<T> findViewWithImage(const ui::ViewPtr& root, const std::string& name) {
    return findView<T>(root, [&](const T& view) { return shownImage(view) == name; });
}

// The first visible window, back to front, that holds a view of kind T; none when no window shows one.
template <class T>
ui::WindowPtr findWindowWith() {
    for (const auto& window : ui::Application::sharedApplication().windows())
        if (findView<T>(window)) return window;
    return nullptr;
}

// The entry field that asks for `placeholder`.
inline std::shared_ptr<ui::TextField> findFieldWithPlaceholder(const ui::ViewPtr& root,
                                                               const std::string& placeholder) {
    return findView<ui::TextField>(
        root, [&](const ui::TextField& field) { return field.placeholder() == placeholder; });
}

}  // namespace ui::testing
