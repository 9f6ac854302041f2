/*
 * Helpers that give a simple content screen its back button and either a top-aligned text body or
 * a web page. Each is placed in the screen's subview frame, with fixed margins for the text.
 */
#include "Content/NewsPageParts.h"

#include <algorithm>
#include <cmath>

#include "Net/URLRequest.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/NavigationItem.h"
#include "Utility/UIColorHelper.h"

namespace NewsPageParts {

namespace {

constexpr double kMargin = 15;

}  // namespace

void addBackButton(HXViewController& screen) {
    std::weak_ptr<ui::ViewController> weak =
        std::static_pointer_cast<ui::ViewController>(screen.shared_from_this());
    // The action holds the screen weakly; if the screen is gone when tapped, nothing pops.
    UIBarButtonItemHelpers::Target back(weak, "backToPre", [weak](ui::Control&, ui::Event*) {
        if (auto self = weak.lock()) UIViewControllerPushPop::popViewControllerAnimated(*self, true);
    });
    screen.navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(back));
}

std::shared_ptr<ui::Label> addBodyLabel(HXViewController& screen, const std::string& text) {
    const ui::Rect area = screen.subviewFrame();
    // The first frame fills the whole area; setBodyText then shrinks it to fit the text.
    auto label = std::make_shared<ui::Label>(ui::Rect{
        kMargin, area.origin.y + kMargin, area.size.width - 2 * kMargin, area.size.height - 2 * kMargin});
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFontOfSize(16));
    label->setTextColor(UIColorHelper::colorWithHex(0x333333));
    label->setAutoresizingMask(2);  // flexible width
    screen.view()->addSubview(label);
    setBodyText(screen, *label, text);
    return label;
}

void setBodyText(HXViewController& screen, ui::Label& label, const std::string& text) {
    label.setText(text);
    const ui::Rect area = screen.subviewFrame();
    const double width = area.size.width - 2 * kMargin;
    const double room = area.size.height - 2 * kMargin;
    // Worked fit: in a 320 by 460 area at y 64 the box is 290 by 430. Text measuring 100.2 high
    // yields a label at (15, 79) sized 290 by 101, while longer text is cut at 430.
    const ui::Size fit = ui::sizeWithFont(text, label.font(), ui::Size{width, room});
    label.setFrame({kMargin, area.origin.y + kMargin, width, std::min(room, std::ceil(fit.height))});
}

std::shared_ptr<ui::WebView> addWebView(HXViewController& screen, const std::optional<std::string>& url) {
    auto webView = ui::WebView::create(screen.subviewFrame());
    webView->setAutoresizingMask(18);  // flexible width and height
    webView->setBackgroundColor(ui::Color::whiteColor());
    screen.view()->addSubview(webView);
    // An absent or empty address leaves the web view blank.
    if (url && !url->empty()) webView->loadRequest(net::URLRequest(*url));
    return webView;
}

}  // namespace NewsPageParts
