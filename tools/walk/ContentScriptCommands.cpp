/*
 * Registers the walk's `inline-video` app command. It resolves its one address against the
 * bundle's API base URL, then waits, with a limit of 10, for a video row whose picture shows in
 * the key window. It then hands the address to that row's delegate as if the picture had been
 * clicked. Each failure returns a message instead of nothing.
 */
#include "ContentScriptCommands.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Content/NewsCellVideo.h"
#include "Foundation/Bundle.h"
#include "Foundation/URL.h"
#include "ScriptRunner.h"
#include "UIKit/Application.h"
#include "UIKit/Window.h"

namespace {

// The first video row among the visible views, front to back, whose picture shows.
std::shared_ptr<NewsCellVideo> visibleVideoRow(const ui::ViewPtr& view) {
    // A hidden view ends the search of its whole subtree, so rows inside hidden containers are
    // never chosen.
    if (!view || view->isHidden()) return nullptr;
    if (auto cell = std::dynamic_pointer_cast<NewsCellVideo>(view)) {
        auto content = cell->videoContentView();
        if (content && content->imageView() && !content->imageView()->isHidden()) return cell;
    }
    const auto subviews = view->subviews();
    // Subviews are tried last to first, and each is searched depth-first, so a row drawn in front
    // wins over one behind it.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto found = visibleVideoRow(*it)) return found;
    return nullptr;
}

}  // namespace

void registerContentScriptCommands() {
    walk::registerAppScriptCommand(
        "inline-video", [](const std::vector<std::string>& texts) -> std::optional<std::string> {
            if (texts.size() != 1) return "inline-video takes one \"address\"";
            // The demo server serves its media beside the API.
            const auto base =
                ns::URL::URLWithString(ns::Bundle::main().settings()["api"]["baseURL"].text().value_or(""));
            // With a base, a relative address such as "v/1.mp4" is resolved against it; without
            // one, the address must parse on its own.
            const auto url =
                base ? ns::URL::URLWithString(texts[0], *base) : ns::URL::URLWithString(texts[0]);
            if (!url) return "\"" + texts[0] + "\" is no address";
            // The list may still be loading its rows.
            std::shared_ptr<NewsCellVideo> cell;
            walk::runAppUntil(
                [&] {
                    // The assignment inside the predicate keeps the latest search, so after the
                    // wait `cell` holds the row found or null if the limit ran out.
                    return (cell = visibleVideoRow(ui::Application::sharedApplication().keyWindow())) !=
                           nullptr;
                },
                10);
            if (!cell) return std::string("no video row shows its picture");
            auto list = std::dynamic_pointer_cast<NewsCellVideoDelegate>(cell->delegate());
            if (!list) return std::string("the video row's list plays no video");
            list->clickVideoImageView(cell->videoContentView()->imageView(), url->absoluteString(), *cell);
            return std::nullopt;
        });
}
