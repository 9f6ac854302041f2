#pragma once
// NewsAboutController: "关于zaze". The text shipped with the app ("about.txt"), read-only and scrollable, and
// below its last line a follow button that opens the maker's page on the microblog's mobile site, signed in
// with the user's microblog authorisation when it is valid. A hidden four-finger press of two seconds copies
// the push token and the device id to the pasteboard. Main thread.

#include <memory>
#include <string>

#include "Shell/HXViewController.h"
#include "UIKit/Button.h"
#include "UIKit/GestureRecognizer.h"
#include "UIKit/ScrollView.h"
#include "UIKit/TextView.h"

class NewsAboutController : public HXViewController {
public:
    std::string className() const override { return "NewsAboutController"; }

    void viewDidLoad() override;
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }

    void initFocusBtn();
    void focusUs();
    // The profile page as it is opened: through the site's login page with the token when the microblog
    // authorisation is valid (the profile address percent-escaped as backURL), else unchanged.
    static std::string urlByAddCookie(const std::string& url);
    void handleLongPress(ui::GestureRecognizer& recognizer);
    void backToPre();

    static constexpr double kFocusButtonDelay = 0.1;

private:
    void initSubviews();

    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Button> focusButton_;
};
