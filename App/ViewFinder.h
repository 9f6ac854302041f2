#pragma once
// Finding what a walk script names: the visible view on the screen that shows a text.
//
// A view shows a text when its line of the view dump carries it (a label's text, a button's title, a text
// field's text ...) or names its image (tab icons and picture buttons have no title). Visible means: in a
// visible window, neither it nor a superview hidden or nearly transparent, and some of it inside the screen
// and inside every clipping superview. Among the views that show the text, the best match wins: the whole
// text (leading and trailing blanks aside), then the image name, then a text that contains it; within one
// kind, a view the touch would really reach (nothing drawn over it takes it), then the front-most.

#include <optional>
#include <string_view>
#include <vector>

#include "UIKit/View.h"
#include "UIKit/Window.h"

namespace host {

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

}  // namespace host
