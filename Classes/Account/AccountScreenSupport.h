#pragma once
// What the account screens share: reading an account notification, the blank rule of their checks, the
// pieces their forms are built of, and the app's web-site pages they open. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Foundation/NotificationCenter.h"
#include "Render/Color.h"
#include "Render/Font.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/TextField.h"
#include "UIKit/View.h"

namespace ui {
class ViewController;
}

namespace AccountScreenSupport {

// The result notification as the screens read it: http_responsecode as an integer (0 when absent) and
// receive_result when present.
struct Result {
    int status = 0;
    std::optional<std::string> receiveResult;
    bool isSuccess() const { return status == 200 && receiveResult == std::string("data_correct"); }
    bool isRefused() const { return status == 200 && receiveResult == std::string("data_error"); }
};
Result resultOf(const ns::Notification& notification);
// Shows what a failed result means and answers YES, or answers NO for a success: the network toast for a
// status other than 200, `refusedText` for "data_error", and the service-error toast for a reply that could
// not be read (status 200 without a result).
bool showFailure(const Result& result, const std::string& refusedText);

// The text with every blank (U+0020) taken out: the checks of the account forms look at this.
std::string withoutBlanks(const std::string& text);

// A label with a clear background.
std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, const ui::FontPtr& font,
                                 const ui::Color& color);
// The input field's picture, "user_input_bg".
std::shared_ptr<ui::ImageView> inputBackground(const ui::Rect& frame);
// A borderless entry with the Done return key, as every account form has.
std::shared_ptr<ui::TextField> entry(const ui::Rect& frame, const std::string& placeholder);
// A custom button showing a picture for the normal state.
std::shared_ptr<ui::Button> pictureButton(const ui::Rect& frame, const std::string& imageName);
// A button filling the frame that only takes taps on the form's free area.
std::shared_ptr<ui::Button> backgroundButton(const ui::Rect& frame);

// Animates the view's frame to the same frame at y.
void animateToY(ui::View& view, double y, double duration);

// The terms line at y: "绑定账号行为表明你同意《使用协议》和《隐私条例》", the two titles being buttons that
// push the terms and privacy pages on the screen's stack.
void addTermsLine(ui::View& container, double y, ui::ViewController& screen);
// "agreement.html" and "privacy.html" under the app's web site (the setting web.siteBaseURL).
std::string webSitePage(const std::string& page);
// Pushes the plain web-page screen with the address and the bar title.
void pushWebPage(ui::ViewController& sender, const std::string& url, const std::string& title);

}  // namespace AccountScreenSupport
