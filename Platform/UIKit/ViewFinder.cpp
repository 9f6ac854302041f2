/*
 * Searches the on-screen view trees for the view that shows a given text. Search::run visits
 * windows top first, and each window's views front to back. It records every visible view whose
 * dump attributes match the text as a Candidate, with the centre of its visible part in screen
 * points and whether a hit test there reaches it. The best candidate is then chosen by match kind,
 * then reachability, then front-to-back order.
 */
#include "UIKit/ViewFinder.h"

#include <algorithm>
#include <string>

#include "Foundation/TextHelpers.h"
#include "UIKit/Application.h"
#include "UIKit/Screen.h"

namespace ui::testing {

namespace {

// The phone skips views at or below this alpha when it hit-tests; they count as invisible here too.
constexpr double kInvisibleAlpha = 0.01;

// The numeric order is the ranking: a lower value beats a higher one in run's min_element.
enum class MatchKind { WholeText = 0, ImageName = 1, PartOfText = 2 };

struct Candidate {
    ui::ViewPtr view;
    ui::Point screenPoint;
    MatchKind kind;
    bool reachable = false;
    std::size_t order = 0;  // front to back
};

// Only the whole-text test trims blanks. Wanted " OK " matches a text "OK" as WholeText, but
// PartOfText searches for the untrimmed string.
std::optional<MatchKind> matchOf(const ui::View& view, std::string_view wanted) {
    ui::ViewDumpAttributes attributes;
    view.dumpAttributes(attributes);
    if (attributes.text && ns::trimmedWhitespace(*attributes.text) == ns::trimmedWhitespace(wanted))
        return MatchKind::WholeText;
    if (attributes.image && *attributes.image == wanted) return MatchKind::ImageName;
    if (attributes.text && attributes.text->find(wanted) != std::string::npos) return MatchKind::PartOfText;
    return std::nullopt;
}

class Search {
public:
    Search(const std::vector<ui::WindowPtr>& windows, std::string_view text, const ui::Rect& screen)
        : windows_(windows), text_(text), screen_(screen) {}

    std::optional<ViewMatch> run() {
        // Top window first, and within a window front to back, so `order` ranks what is drawn on top first.
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            const ui::WindowPtr& window = *it;
            if (!window || !window->isVisible() || window->isHidden()) continue;
            ui::Point origin = window->frame().origin;
            // The screen rect is moved into window coordinates. A window at origin (0, 20) turns a
            // screen of (0, 0, 320, 480) into (0, -20, 320, 480).
            ui::Rect screenInWindow = ui::RectOffset(screen_, -origin.x, -origin.y);
            visit(window, *window, screenInWindow);
        }
        if (candidates_.empty()) return std::nullopt;
        // Candidates are ranked by kind first, then a reachable one before an unreachable one,
        // then the smaller order, which was drawn further to the front.
        auto best =
            std::min_element(candidates_.begin(), candidates_.end(), [](const auto& a, const auto& b) {
                if (a.kind != b.kind) return a.kind < b.kind;
                if (a.reachable != b.reachable) return a.reachable;
                return a.order < b.order;
            });
        return ViewMatch{best->view, best->screenPoint};
    }

private:
    // `clip` is what of the window may still show, in window coordinates.
    void visit(const ui::ViewPtr& view, const ui::Window& window, const ui::Rect& clip) {
        // Returning here also skips the whole subtree, so a hidden or near-transparent parent
        // hides its subviews.
        if (view->isHidden() || view->alpha() < kInvisibleAlpha) return;
        ui::Rect inWindow = view->convertRectToView(view->bounds(), nullptr);
        ui::Rect visible = ui::RectIntersection(inWindow, clip);
        // Only a clipping view narrows what its subviews may show. Otherwise they inherit the
        // outer clip, even when this view is itself off-screen.
        ui::Rect inner = view->clipsToBounds() ? visible : clip;
        // A null intersection means nothing of the clip remains, so the subtree is skipped. An
        // empty but non-null rect still lets non-clipping children be visited.
        if (!ui::RectIsNull(inner)) {
            const auto& subviews = view->subviews();
            // Subviews are visited last-to-first and before the view itself, so they get smaller
            // order values than the view they sit in. They are drawn over it.
            for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) visit(*it, window, inner);
        }
        if (ui::RectIsEmpty(visible)) return;
        auto kind = matchOf(*view, text_);
        if (!kind) return;
        ui::Point origin = window.frame().origin;
        // The point is the centre of the visible part, shifted by the window's origin into screen
        // points.
        ui::Point point{visible.midX() + origin.x, visible.midY() + origin.y};
        candidates_.push_back(Candidate{view, point, *kind, reaches(point, *view), candidates_.size()});
    }

    // Whether a touch at the point lands on the view, inside it, or on a view it sits in (a button's label).
    bool reaches(const ui::Point& point, const ui::View& view) const {
        // The first window, from the top, whose hit test returns a view decides. Windows where the
        // hit test returns nothing let the touch fall through to those below.
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            const ui::WindowPtr& window = *it;
            if (!window || !window->isVisible() || window->isHidden() || !window->isUserInteractionEnabled())
                continue;
            ui::Point local = window->convertPointFromWindow(point, nullptr);
            if (auto hit = window->hitTest(local, nullptr))
                return hit->isDescendantOfView(&view) || view.isDescendantOfView(hit.get());
        }
        return false;
    }

    const std::vector<ui::WindowPtr>& windows_;
    std::string_view text_;
    ui::Rect screen_;
    std::vector<Candidate> candidates_;
};

}  // namespace

std::optional<ViewMatch> findVisibleView(const std::vector<ui::WindowPtr>& windows, std::string_view text,
                                         const ui::Rect& screenBounds) {
    // The blank-text check is needed because an empty text would be found inside every text as
    // PartOfText.
    if (ns::trimmedWhitespace(text).empty()) return std::nullopt;
    return Search(windows, text, screenBounds).run();
}

std::optional<ViewMatch> findVisibleView(std::string_view text) {
    return findVisibleView(ui::Application::sharedApplication().windows(), text,
                           ui::Screen::mainScreen().bounds());
}

}  // namespace ui::testing
