/*
 * Helpers the account screens share. They turn a result notification into a status and a result
 * code and show the toast for a failure. They build the labels, entries and buttons of the forms,
 * lay out the terms line, whose two link buttons push web pages, and slide a view vertically. The
 * link buttons and the animation hold their screen or view through weak pointers, so they do not
 * keep it alive.
 */
#include "Account/AccountScreenSupport.h"

#include "Content/NewsSimpleBrowserController.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Bundle.h"
#include "Model/NotificationVocabulary.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/ViewController.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/TipHandler.h"

namespace AccountScreenSupport {

namespace {

// The pieces of the terms line all share this height and run left to right, each placed from the
// right edge of the piece before it.
constexpr double kTermsHeight = 12;
constexpr long kTermsTextColor = 0x666666;
constexpr long kTermsLinkColor = 0x3e94f5;

// A custom button with a clear background and an 11-point title in the link colour, used for the
// two titles of the terms line.
std::shared_ptr<ui::Button> linkButton(const ui::Rect& frame, const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    button->setFrame(frame);
    button->setTitle(title, ui::UIControlStateNormal);
    button->setTitleColor(UIColorHelper::colorWithHex(kTermsLinkColor), ui::UIControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(11));
    button->setBackgroundColor(ui::Color::clearColor());
    return button;
}

}  // namespace

// A missing response code reads as 0, so showFailure shows the network toast for it.
Result resultOf(const ns::Notification& notification) {
    Result result;
    result.status = notification.userInfo[kCoreDunMarResponseCodeKey].intValue();
    result.receiveResult = notification.userInfo[receive_result].text();
    return result;
}

// The order matters. The status is checked first, so a refused or unreadable reply counts only
// when the status is 200. A status-200 reply whose result is neither data_correct nor data_error
// also gets the service-error toast.
bool showFailure(const Result& result, const std::string& refusedText) {
    if (result.status != 200) {
        TipHandler::showNetWorkFailedOnlyTextWithResponseStatus(result.status);
        return true;
    }
    if (result.isRefused()) {
        TipHandler::showTipOnlyTextWithNsstring(refusedText);
        return true;
    }
    if (!result.isSuccess()) {
        TipHandler::showDataErrorTextOnly();
        return true;
    }
    return false;
}

// Only the ASCII space is removed; tabs, newlines and full-width blanks stay. For example, " a b "
// gives "ab".
std::string withoutBlanks(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (c != ' ') kept += c;
    return kept;
}

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, const ui::FontPtr& font,
                                 const ui::Color& color) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setText(text);
    made->setFont(font);
    made->setTextColor(color);
    made->setBackgroundColor(ui::Color::clearColor());
    return made;
}

std::shared_ptr<ui::ImageView> inputBackground(const ui::Rect& frame) {
    auto background = std::make_shared<ui::ImageView>(ui::Image::imageNamed("user_input_bg"));
    background->setFrame(frame);
    return background;
}

std::shared_ptr<ui::TextField> entry(const ui::Rect& frame, const std::string& placeholder) {
    auto field = std::make_shared<ui::TextField>(frame);
    field->setBorderStyle(ui::UITextBorderStyleNone);
    field->setReturnKeyType(ui::UIReturnKeyDone);
    field->setPlaceholder(placeholder);
    return field;
}

std::shared_ptr<ui::Button> pictureButton(const ui::Rect& frame, const std::string& imageName) {
    auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    button->setFrame(frame);
    button->setImage(ui::Image::imageNamed(imageName), ui::UIControlStateNormal);
    return button;
}

std::shared_ptr<ui::Button> backgroundButton(const ui::Rect& frame) {
    auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    button->setFrame(frame);
    return button;
}

void addTermsLine(ui::View& container, double y, ui::ViewController& screen) {
    const auto font = ui::Font::systemFontOfSize(11);
    const ui::Color textColor = UIColorHelper::colorWithHex(kTermsTextColor);
    auto lead = label({30, y, 124, kTermsHeight}, "绑定账号行为表明你同意", font, textColor);
    container.addSubview(lead);
    // Each link starts one point inside the piece before it (the - 1), while the conjunction
    // starts exactly at the terms button's edge. The lead spans x 30 to 154, the terms button 153
    // to 221, the conjunction 221 to 233 and the privacy button 232 to 300.
    auto terms = linkButton({ui::RectGetMaxX(lead->frame()) - 1, y, 68, kTermsHeight}, "《使用协议》");
    container.addSubview(terms);
    auto conjunction = label({ui::RectGetMaxX(terms->frame()), y, 12, kTermsHeight}, "和", font, textColor);
    container.addSubview(conjunction);
    auto privacy =
        linkButton({ui::RectGetMaxX(conjunction->frame()) - 1, y, 68, kTermsHeight}, "《隐私条例》");
    container.addSubview(privacy);

    // The buttons hold the screen weakly, so a tap that comes after the screen is gone pushes
    // nothing.
    std::weak_ptr<ui::ViewController> weak =
        std::dynamic_pointer_cast<ui::ViewController>(screen.shared_from_this());
    // Makes one tap handler per page, capturing the page and title by value. The address is built
    // from the settings when the button is tapped, not when the line is laid out.
    auto opening = [weak](std::string page, std::string title) {
        return [weak, page, title](ui::Control&, ui::Event*) {
            if (auto sender = weak.lock()) pushWebPage(*sender, webSitePage(page), title);
        };
    };
    terms->addTarget(weak, "enterTip", opening("agreement.html", "使用协议"),
                     ui::UIControlEventTouchUpInside);
    privacy->addTarget(weak, "enterPrivatePolicy", opening("privacy.html", "隐私条例"),
                       ui::UIControlEventTouchUpInside);
}

// Only y changes, applied to the frame as it is when this is called. The view is bound through a
// weak pointer, so the animation block does not keep it alive.
void animateToY(ui::View& view, double y, double duration) {
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(view.shared_from_this());
    ui::Rect target = view.frame();
    target.origin.y = y;
    ui::View::animate(duration, ns::bindWeak(weak, &ui::View::setFrame, target));
}

// A missing setting gives an empty base, and then the bare page name. A base without a trailing
// slash gets one: "web" and "privacy.html" give "web/privacy.html", and a base already ending in
// '/' is used as it is.
std::string webSitePage(const std::string& page) {
    std::string base = ns::Bundle::main().settings()["web"]["siteBaseURL"].text().value_or("");
    if (!base.empty() && base.back() != '/') base += '/';
    return base + page;
}

// The page is pushed animated, with the sender as the screen that pushes it.
void pushWebPage(ui::ViewController& sender, const std::string& url, const std::string& title) {
    auto page = std::make_shared<NewsSimpleBrowserController>();
    page->initWithMainPageUrlString(url);
    page->setNavTitle(title);
    UIViewControllerPushPop::pushViewController(sender, page, true);
}

}  // namespace AccountScreenSupport
