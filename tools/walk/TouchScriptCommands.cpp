/*
 * Registers the walk's touch commands. scroll-to-end puts the front-most vertically scrolling view
 * in the key window at its bottom in one step. touch-down and touch-up press and lift one finger
 * through the testing touch hooks. The finger's point lives in one program-wide slot: touch-down
 * refuses while it is set and touch-up while it is empty, so a script must alternate them.
 * touch-up lifts at the same point the finger went down.
 */
#include "TouchScriptCommands.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ScriptRunner.h"
#include "UIKit/Application.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/ScrollView.h"
#include "UIKit/Window.h"

namespace {

// The point of the finger that is down, if one is.
std::optional<ui::Point>& heldPoint() {
    static std::optional<ui::Point> point;
    return point;
}

// A point coordinate written as a plain number.
std::optional<double> coordinate(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // The whole text must parse as a finite, non-negative number. "12.5" passes; "12px", "-3",
    // "inf" and the empty text do not.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// The front-most visible scroll view that scrolls up and down, within `view`.
std::shared_ptr<ui::ScrollView> verticalScroller(const ui::ViewPtr& view) {
    // Hidden or nearly transparent views (alpha below 0.01) are skipped with everything under
    // them.
    if (!view || view->isHidden() || view->alpha() < 0.01) return nullptr;
    const auto subviews = view->subviews();
    // Subviews are searched last-first, so front-most comes first, and depth-first, so a nested
    // scroller wins over the one containing it. Only then is the view itself checked.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto found = verticalScroller(*it)) return found;
    auto scroller = std::dynamic_pointer_cast<ui::ScrollView>(view);
    // A scroll view counts only when its content is taller than its bounds, so a list that fits on
    // screen is passed over.
    if (scroller && scroller->contentSize().height > scroller->bounds().size.height) return scroller;
    return nullptr;
}

}  // namespace

void registerTouchScriptCommands() {
    // A long list brought to its last rows at once: flung by hand, where it comes to rest depends on how the
    // frames fall.
    walk::registerAppScriptCommand(
        "scroll-to-end", [](const std::vector<std::string>& texts) -> std::optional<std::string> {
            if (!texts.empty()) return "scroll-to-end takes no texts";
            auto scroller = verticalScroller(ui::Application::sharedApplication().keyWindow());
            if (!scroller) return std::string("no list scrolls up and down");
            // This is the offset that puts the content's end plus its bottom inset at the bounds'
            // bottom. For example, content 2000, inset 50 and bounds 600 give 1450. x is kept.
            const double bottom = scroller->contentSize().height + scroller->contentInset().bottom -
                                  scroller->bounds().size.height;
            scroller->setContentOffset(ui::Point{scroller->contentOffset().x, bottom}, false);
            return std::nullopt;
        });
    walk::registerAppScriptCommand("touch-down",
                                   [](const std::vector<std::string>& texts) -> std::optional<std::string> {
                                       if (texts.size() != 2) return "touch-down takes an \"x\" and a \"y\"";
                                       const auto x = coordinate(texts[0]);
                                       const auto y = coordinate(texts[1]);
                                       if (!x || !y) return "touch-down takes two numbers of points";
                                       // This check comes after the coordinates are parsed, so a
                                       // bad number is reported even when a finger is down.
                                       if (heldPoint()) return "a finger is down already";
                                       // The point is stored before the touch so touch-up lifts at
                                       // exactly this point.
                                       heldPoint() = ui::Point{*x, *y};
                                       ui::testing::touchDown(*heldPoint());
                                       return std::nullopt;
                                   });
    walk::registerAppScriptCommand("touch-up",
                                   [](const std::vector<std::string>& texts) -> std::optional<std::string> {
                                       if (!texts.empty()) return "touch-up takes no texts";
                                       if (!heldPoint()) return "no finger is down";
                                       ui::testing::touchUp(*heldPoint());
                                       // Clearing the slot lets the next touch-down start a new
                                       // finger.
                                       heldPoint().reset();
                                       return std::nullopt;
                                   });
}
