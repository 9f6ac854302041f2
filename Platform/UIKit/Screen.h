#pragma once
// The screen: size and scale from the settings' platform.screen (default 320 x 568 points at scale 2).

#include <memory>

#include "Foundation/Object.h"
#include "Render/Geometry.h"

namespace ui {

struct ScreenMode {
    Size size;  // pixels
};

class Screen : public ns::Object {
public:
    static Screen& mainScreen();
    std::string className() const override { return "UIScreen"; }

    Rect bounds() const;
    double scale() const;
    ScreenMode currentMode() const {
        return ScreenMode{Size{bounds().size.width * scale(), bounds().size.height * scale()}};
    }
    // The bounds less a visible status bar.
    Rect applicationFrame() const;
    double brightness() const { return brightness_; }
    void setBrightness(double brightness) { brightness_ = brightness; }

private:
    double brightness_ = 0.5;
};

}  // namespace ui
