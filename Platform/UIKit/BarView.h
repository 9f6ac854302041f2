#pragma once
// What a navigation bar and a toolbar share: the bar style, translucency and tints, each redrawing the bar
// when set; the tints their appearance proxies hand to bars made later; and the plain fill a bar draws where
// no background image is set. Main thread.

#include <optional>
#include <utility>

#include "Render/Color.h"
#include "UIKit/BarButtonItem.h"
#include "UIKit/View.h"

namespace ui {

class BarView : public View {
public:
    // The tints of a bar's appearance proxy.
    struct TintAppearance {
        std::optional<Color> tintColor;
        std::optional<Color> barTintColor;
        void setTintColor(std::optional<Color> color) { tintColor = std::move(color); }
        void setBarTintColor(std::optional<Color> color) { barTintColor = std::move(color); }
    };

    long barStyle() const { return barStyle_; }
    virtual void setBarStyle(long style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    void setTintColor(std::optional<Color> color) override;
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color);

protected:
    // Not opaque, with the proxy's tints unless they are unset.
    BarView(const Rect& frame, bool translucent, const TintAppearance& proxy);
    // The bar tint, else the style's shade; a little see-through when translucent.
    Color plainFill() const;

private:
    long barStyle_ = UIBarStyleDefault;
    bool translucent_;
    std::optional<Color> barTintColor_;
};

}  // namespace ui
