#pragma once
// UIToolbar(background): the app's toolbar backgrounds, in three styles. Where the toolbar class takes
// appearance settings, each style sets its image on the toolbar; where it does not (this platform answers
// NO), the style is a tag and every toolbar draws its background from its tag. Main thread.

#include <optional>

#include "Render/Geometry.h"
#include "Render/Image.h"
#include "UIKit/Toolbar.h"

namespace UIToolbarBackground {

// The tags the drawing reads; any other tag draws the default style.
inline constexpr long kToolbarTagBlackTranslucent = 1999;
inline constexpr long kToolbarTagGray = 2000;

// With appearance support: the default style's image on every toolbar made from now on. Otherwise nothing.
void useCustomBackgroundImageForAllToolbars();
// The image as the toolbar's background; with hideDefaultShadow an empty shadow image (from system 6.0,
// where toolbars have one) hides the line above the bar.
void setToolBarImage(ui::Toolbar& toolbar, const ui::ImagePtr& image, bool hideDefaultShadow);
// Default style, stretched "toolbar_bg.png". Without appearance support only a redraw: the tag stays.
void useCustomBackgroundImage(ui::Toolbar& toolbar);
// Gray style, stretched "toolbar_gray_bg.png".
void usecustomGrayBackgroundImage(ui::Toolbar& toolbar);
// Black translucent style, "tuku_bottomBar_bg.png" as it is.
void useBlackTranslucentBackgroundImage(ui::Toolbar& toolbar);
// Every toolbar's background by its tag, into the current context. Installed as the toolbars' drawing.
void drawRect(ui::Toolbar& toolbar, const ui::Rect& rect);
// Makes drawRect every toolbar's drawing: the styles' tags only mean something when every toolbar reads them,
// so registerUtility() installs it at launch.
void installDrawing();

namespace testing {
// Overrides the toolbar class's answer to "takes appearance settings"; none goes back to the platform's.
void setAppearanceSupport(std::optional<bool> supported);
}  // namespace testing

}  // namespace UIToolbarBackground
