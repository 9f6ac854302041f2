/*
 * Gives toolbars the app's backgrounds in three styles. Each style function first asks
 * hasAppearanceSupport. With support, it sets the style's image on the toolbar. Without it, the
 * function writes a tag and asks for a redraw. drawRect is installed as every toolbar's custom
 * drawing and paints the picture that the tag selects. Tests can replace the support answer
 * through a process-wide optional.
 */
#include "Utility/UIToolbarBackground.h"

#include <memory>

#include "Foundation/ProcessWide.h"
#include "UIKit/Device.h"
#include "Utility/UIImageStretch.h"

namespace UIToolbarBackground {

namespace {

constexpr const char* kDefaultImage = "toolbar_bg.png";
constexpr const char* kGrayImage = "toolbar_gray_bg.png";
constexpr const char* kBlackTranslucentImage = "tuku_bottomBar_bg.png";

// A test's answer in place of the toolbar class's; main thread only.
std::optional<bool>& appearanceSupportOverride() {
    // Starts empty, so hasAppearanceSupport asks the toolbar class until a test sets a value.
    static ns::ProcessWide<std::optional<bool>> supported("UIToolbarBackground appearanceSupportOverride",
                                                          [] { return std::optional<bool>(); });
    return supported.slot();
}

bool hasAppearanceSupport() {
    return appearanceSupportOverride().value_or(ui::Toolbar::conformsToAppearanceProtocol());
}

ui::ImagePtr stretched(const char* name) {
    // Stretches across only, about the middle column. A 21-point-wide picture gets a left cap of
    // 10, so column 10 is the one stretched.
    return UIImageStretch::stretchableImageByWidthCenter(ui::Image::imageNamed(name));
}

void drawImage(const ui::ImagePtr& image, const ui::Rect& rect) {
    // Draws nothing for a picture that fails to load.
    if (image) image->drawInRect(rect);
}

}  // namespace

void installDrawing() {
    // Captures nothing: each toolbar's style is read from its tag at draw time.
    ui::Toolbar::customDrawing().install(
        [](ui::Toolbar& toolbar, const ui::Rect& rect) { drawRect(toolbar, rect); });
}

void useCustomBackgroundImageForAllToolbars() {
    if (!hasAppearanceSupport()) return;
    ui::Toolbar::appearance().setBackgroundImage(stretched(kDefaultImage), ui::UIToolbarPositionAny,
                                                 ui::UIBarMetricsDefault);
}

void setToolBarImage(ui::Toolbar& toolbar, const ui::ImagePtr& image, bool hideDefaultShadow) {
    toolbar.setBackgroundImage(image, ui::UIToolbarPositionAny, ui::UIBarMetricsDefault);
    // Toolbars have a shadow image only from system 6.0; earlier ones draw no line to hide.
    if (hideDefaultShadow && ui::systemVersionAtLeast("6.0"))
        toolbar.setShadowImage(std::make_shared<ui::Image>(), ui::UIToolbarPositionAny);
}

void useCustomBackgroundImage(ui::Toolbar& toolbar) {
    if (hasAppearanceSupport()) {
        setToolBarImage(toolbar, stretched(kDefaultImage), true);
    } else {
        toolbar.setNeedsDisplay();
    }
}

void usecustomGrayBackgroundImage(ui::Toolbar& toolbar) {
    if (hasAppearanceSupport()) {
        setToolBarImage(toolbar, stretched(kGrayImage), true);
    } else {
        toolbar.setTag(kToolbarTagGray);
        toolbar.setNeedsDisplay();
    }
}

void useBlackTranslucentBackgroundImage(ui::Toolbar& toolbar) {
    if (hasAppearanceSupport()) {
        setToolBarImage(toolbar, ui::Image::imageNamed(kBlackTranslucentImage), true);
    } else {
        // Clears the tint colour. drawRect then paints this style's picture unstretched.
        toolbar.setTintColor(std::nullopt);
        toolbar.setTag(kToolbarTagBlackTranslucent);
        toolbar.setNeedsDisplay();
    }
}

void drawRect(ui::Toolbar& toolbar, const ui::Rect& /*rect*/) {
    // The rect argument is ignored, and each style fills the whole toolbar.
    switch (toolbar.tag()) {
        case kToolbarTagBlackTranslucent: {
            toolbar.setBackgroundColor(ui::Color::clearColor());
            // This style draws from the origin at the frame's width and height rather than at the
            // bounds, and its picture is not stretched.
            const ui::Rect frame = toolbar.frame();
            drawImage(ui::Image::imageNamed(kBlackTranslucentImage),
                      ui::Rect(0, 0, frame.width(), frame.height()));
            break;
        }
        case kToolbarTagGray:
            drawImage(stretched(kGrayImage), toolbar.bounds());
            break;
        // Any tag other than the two style tags paints the default picture over a clear
        // background.
        default:
            toolbar.setBackgroundColor(ui::Color::clearColor());
            drawImage(stretched(kDefaultImage), toolbar.bounds());
            break;
    }
}

namespace testing {
void setAppearanceSupport(std::optional<bool> supported) {
    appearanceSupportOverride() = supported;
}
}  // namespace testing

}  // namespace UIToolbarBackground
