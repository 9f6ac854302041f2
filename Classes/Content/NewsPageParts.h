#pragma once
// The parts the simple content screens share: a back arrow in the screen's own bar that pops it, a text body
// or a web page under the bar. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Shell/HXViewController.h"
#include "UIKit/Label.h"
#include "UIKit/WebView.h"

namespace NewsPageParts {

// The back arrow, popping the screen from its stack. Call once the screen is held by a shared pointer.
void addBackButton(HXViewController& screen);
// A wrapping text under the bar, 15 points in from the sides, starting at the top.
std::shared_ptr<ui::Label> addBodyLabel(HXViewController& screen, const std::string& text);
// Replaces the text, keeping it at the top: the label is as high as the text, at most as the screen allows.
void setBodyText(HXViewController& screen, ui::Label& label, const std::string& text);

// A web view filling the screen under the bar, loading the page when there is one.
std::shared_ptr<ui::WebView> addWebView(HXViewController& screen, const std::optional<std::string>& url);

}  // namespace NewsPageParts
