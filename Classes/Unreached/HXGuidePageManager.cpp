/*
 * Shows each coach mark until it is dismissed. Each entry point looks up its flag in the standard
 * user defaults and, when no value is stored, lays the overlay over the whole screen inside the
 * given view. Three hints wait for another: the channel hint for the slide hint, the comment hint
 * for the last-page hint and the font-size hint for the comment hint, each needing the earlier
 * flag to read as the integer 1.
 */
#include "HXGuidePageManager.h"

#include <optional>
#include <string>

#include "Foundation/Thread.h"
#include "Foundation/UserDefaults.h"
#include "UIKit/Screen.h"
#include "Unreached/HXBgGuideView.h"

namespace HXGuidePageManager {

namespace {

bool flagAbsent(const char* key) {
    // Any stored value counts as present, whatever it is.
    return ns::UserDefaults::standardUserDefaults().objectForKey(key).isNil();
}

bool flagDismissed(const char* key) {
    return ns::UserDefaults::standardUserDefaults().integerForKey(key) == 1;
}

template <class Overlay>
void show(const ui::ViewPtr& host, long tag) {
    NS_ASSERT_MAIN_THREAD();
    // A null host shows nothing and records nothing.
    if (!host) return;
    // The whole screen, whatever the host's size.
    auto overlay = std::make_shared<Overlay>(ui::Screen::mainScreen().bounds());
    overlay->setBackgroundColor(ui::Color::clearColor());
    overlay->setTag(tag);
    host->addSubview(overlay);
    // Layout runs after the overlay joins the host, and its base part starts the removal timer.
    overlay->layoutSubviewsInView();
}

}  // namespace

void rightOrLeftSlidePage(const ui::ViewPtr& view) {
    if (flagAbsent("slidePage")) show<HXRightOrLeftSlidePage>(view, kSlidePageTag);
}

void clickforMoreChannel(const ui::ViewPtr& view) {
    if (flagAbsent("clickChannel") && flagDismissed("slidePage")) show<HXMoreChannel>(view, kMoreChannelTag);
}

void clickForPlayVideo(const ui::ViewPtr& view) {
    if (flagAbsent("clickPlayVideo")) show<HXPlayVideo>(view, kPlayVideoTag);
}

void upDataFontsize(const ui::ViewPtr& view) {
    if (flagAbsent("fontSize") && flagDismissed("watchComment")) show<HXUpDataFontsize>(view, kFontSizeTag);
}

void gobackLastPageView(const ui::ViewPtr& view) {
    if (flagAbsent("lastPage")) show<HXLastPageView>(view, kLastPageTag);
}

void watchComment(const ui::ViewPtr& view) {
    if (flagAbsent("watchComment") && flagDismissed("lastPage")) show<HXWatchComment>(view, kWatchCommentTag);
}

}  // namespace HXGuidePageManager
