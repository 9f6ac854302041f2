#pragma once
// ui::ActivityIndicatorView: the spinner. The style sets its size (white large 37 x 37, white and gray 20 x
// 20); stopped, it hides itself unless told not to. Drawn as a still frame. Main thread.

#include <optional>

#include "UIKit/View.h"

namespace ui {

enum ActivityIndicatorViewStyle : long {
    UIActivityIndicatorViewStyleWhiteLarge = 0,
    UIActivityIndicatorViewStyleWhite = 1,
    UIActivityIndicatorViewStyleGray = 2,
};

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = UIActivityIndicatorViewStyleWhite);
    // The frame's origin is kept and the size set by the style.
    explicit ActivityIndicatorView(const Rect& frame);
    std::string className() const override { return "UIActivityIndicatorView"; }

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    // None: white, or gray for the gray style.
    std::optional<Color> color() const { return color_; }
    void setColor(std::optional<Color> color);

    void drawRect(const Rect& rect) override;
    Size sizeThatFits(const Size& size) const override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

private:
    static Size sizeForStyle(ActivityIndicatorViewStyle style);

    ActivityIndicatorViewStyle style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    std::optional<Color> color_;
};

}  // namespace ui
