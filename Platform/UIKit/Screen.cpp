/*
 * Reads the screen size and scale from the main bundle's settings on each call. Missing or
 * non-positive values fall back to 320 x 568 at scale 2.
 */
#include "UIKit/Screen.h"

#include "Foundation/Bundle.h"
#include "UIKit/Application.h"

namespace ui {

namespace {
double screenSetting(const char* key, double fallback) {
    auto value = ns::Bundle::main().settings()["platform"]["screen"][key].number();
    return value && *value > 0 ? *value : fallback;
}
}  // namespace

Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const {
    return Rect(0, 0, screenSetting("width", 320), screenSetting("height", 568));
}

double Screen::scale() const {
    return screenSetting("scale", 2);
}

Rect Screen::applicationFrame() const {
    Rect frame = bounds();
    Rect bar = Application::sharedApplication().statusBarFrame();
    // A 20-point bar on a 568-point screen gives an origin y of 20 and a height of 548.
    frame.origin.y += bar.size.height;
    frame.size.height -= bar.size.height;
    return frame;
}

}  // namespace ui
