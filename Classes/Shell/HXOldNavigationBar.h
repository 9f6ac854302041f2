#pragma once
// HXOldNavigationBar: the screens' own navigation bar before system 7.0. It places the helpers' tagged views
// like the newer bar, but keeps its style in its tag and paints the style's colour itself. Main thread.

#include "Shell/HXNavigationBarStyles.h"
#include "UIKit/ImageView.h"
#include "UIKit/NavigationBar.h"

// The style tags the older bar paints by.
inline constexpr long kHXOldNavigationBarCustomTag = 2001;
inline constexpr long kHXOldNavigationBarBlackTranslucentTag = 2002;
inline constexpr long kHXOldNavigationBarTranslucentTag = 2003;
inline constexpr long kHXOldNavigationBarDefaultBlackTag = 2004;

class HXOldNavigationBar : public ui::NavigationBar, public HXNavigationBarStyles {
public:
    explicit HXOldNavigationBar(const ui::Rect& frame);
    std::string className() const override { return "HXOldNavigationBar"; }

    void layoutSubviews() override;
    // The colour of the style its tag names over the whole bar; any other tag paints nothing.
    void drawRect(const ui::Rect& rect) override;

    void useDefaultBlackBackgroundImage() override;
    void useTranslucentBackgroundImage() override;
    void useBlackTranslucentBackgroundImage() override;
    void useCustomBackgroundImage() override;
    // Along the bar's bottom edge.
    void setCustomShadowImage(const ui::ImagePtr& image) override;

private:
    void applyStyle(long barStyle, bool translucent, long tag);

    ui::ImageViewPtr shadowImageView_;
};
