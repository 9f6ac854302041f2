/*
 * Builds the about screen: a scroll view holding a read-only text view with the bundled text. A
 * tenth of a second later, a follow button is placed under the text's last line. The button's
 * address is built by urlByAddCookie from two addresses in the "web" section of the bundle
 * settings plus the microblog token. A long-press recogniser on the whole view handles the hidden
 * copy of the push token and the device id.
 */
#include "Account/NewsAboutController.h"

#include "Account/AccountScreenSupport.h"
#include "Core/CoreDunMar.h"
#include "Core/PushManager.h"
#include "Core/getddidsdk.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/RunLoop.h"
#include "Media/NowPlayingInfoCenter.h"
#include "Render/Font.h"
#include "Share/WeiboManager.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/LongPressGestureRecognizer.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Pasteboard.h"
#include "UIKit/Screen.h"
#include "Utility/NSStringurlEncoding.h"
#include "Utility/UIColorHelper.h"

namespace {

// A missing section or key gives an empty string rather than a failure.
std::string webSetting(const char* key) {
    return ns::Bundle::main().settings()["web"][key].text().value_or("");
}

// A missing file or unreadable text gives an empty about page.
std::string aboutText() {
    const auto path = ns::Bundle::main().pathForResource("about", "txt");
    if (!path) return {};
    return ns::stringWithContentsOfFile(*path).value_or("");
}

// Room under the text for the follow button: it starts 5 below the content and is 28 high, so it
// ends at 33 of these 55.
constexpr double kBottomInset = 55;

}  // namespace

void NewsAboutController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle("关于zaze", *this);
    auto self = std::static_pointer_cast<NewsAboutController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backToPre", &NewsAboutController::backToPre}));
    initSubviews();
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        self, "handleLongPress:", &NewsAboutController::handleLongPress);
    press->setNumberOfTouchesRequired(4);
    // Four fingers held for two seconds, so an ordinary tap or scroll cannot trigger it.
    press->setMinimumPressDuration(2.0);
    view()->addGestureRecognizer(press);
}

void NewsAboutController::initSubviews() {
    const double n = navigationBarHeight();
    const double width = ui::Screen::mainScreen().bounds().size.width;
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, n, width, view()->bounds().size.height - n});
    scroll->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(scroll);
    textView_ = std::make_shared<ui::TextView>(ui::Rect{20, 0, width - 40, scroll->bounds().size.height});
    textView_->setText(aboutText());
    textView_->setFont(ui::Font::fontWithName("HelveticaNeue", 15));
    textView_->setTextColor(UIColorHelper::colorWithHexString("0x222222"));
    textView_->setEditable(false);
    textView_->setScrollEnabled(true);
    textView_->setShowsVerticalScrollIndicator(false);
    textView_->setContentInset({0, 0, kBottomInset, 0});
    scroll->addSubview(textView_);
    // The scroll view's content matches the text's height as it is at this moment; the text view
    // also scrolls on its own.
    scroll->setContentSize({width, textView_->contentSize().height});

    std::weak_ptr<NewsAboutController> weak =
        std::static_pointer_cast<NewsAboutController>(shared_from_this());
    // The button is placed from textView_'s contentSize as it is 0.1 seconds later, not as it is
    // now. If the screen is gone by then, the weak binding does nothing.
    ns::performAfter(shared_from_this(), "initFocusBtn", ns::Value(), kFocusButtonDelay,
                     ns::bindWeak(weak, &NewsAboutController::initFocusBtn));
}

void NewsAboutController::initFocusBtn() {
    // A second call adds no second button, and nothing is added when there is no text view.
    if (focusButton_ || !textView_) return;
    // Just below the last line of text, inside the bottom inset; it scrolls with the text.
    focusButton_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    // With a content height of 600, the button sits at y 605 and is 125 by 28. These are the text
    // view's own coordinates, so the button scrolls with the text.
    focusButton_->setFrame({6, textView_->contentSize().height + 5, 125, 28});
    focusButton_->setImage(ui::Image::imageNamed("aboutus_focus"), ui::UIControlStateNormal);
    focusButton_->addTarget(std::static_pointer_cast<NewsAboutController>(shared_from_this()), "focusUs",
                            &NewsAboutController::focusUs, ui::UIControlEventTouchUpInside);
    textView_->addSubview(focusButton_);
}

std::string NewsAboutController::urlByAddCookie(const std::string& url) {
    auto weibo = WeiboManager::shareWeiboManager();
    const auto token = weibo->isAuthValid() ? weibo->accessToken() : std::nullopt;
    // Without a valid authorisation or a token, the profile address is opened as given.
    if (!token) return url;
    // Every value goes into the query escaped: the profile address's own "?" and "&" stay part of backURL,
    // and a token cannot end its field or add another.
    return webSetting("weiboLoginURL") + "?ns=1&backURL=" + NSStringurlEncoding::urlEncoding(url) +
           "&backTitle=&vt=4&access_token=" + NSStringurlEncoding::urlEncoding(*token);
}

void NewsAboutController::focusUs() {
    // The web page is pushed with an empty title.
    AccountScreenSupport::pushWebPage(*this, urlByAddCookie(webSetting("weiboProfileURL")), "");
}

void NewsAboutController::handleLongPress(ui::GestureRecognizer& recognizer) {
    // Only the Began state acts, so one press copies once even though the recogniser reports
    // further states.
    if (recognizer.state() != ui::UIGestureRecognizerStateBegan) return;
    // The vibration is the only feedback of the copy; nothing is shown on screen.
    media::AudioServicesPlaySystemSound(media::kSystemSoundID_Vibrate);
    const std::string deviceId = getddidsdk::DeviceId();
    auto push = CoreDunMar::sharedCore()->pushManager();
    const auto token = push ? push->deviceToken() : std::nullopt;
    // With push token "abc", the pasteboard gets "token=abc||uid=" followed by the device id.
    // Without a push manager or a token, it gets "No Token||uid=" followed by the id.
    ui::Pasteboard::generalPasteboard().setString(token ? "token=" + *token + "||uid=" + deviceId
                                                        : "No Token||uid=" + deviceId);
}

void NewsAboutController::backToPre() {
    if (auto stack = slideNavigationController()) stack->popViewControllerAnimated(true);
}
