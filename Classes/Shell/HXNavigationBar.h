#pragma once
// HXNavigationBar: the screens' own navigation bar from system 7.0. It places the helpers' tagged views
// itself and applies its styles as background images. Main thread.

#include "Shell/HXNavigationBarStyles.h"
#include "UIKit/ImageView.h"
#include "UIKit/NavigationBar.h"

class HXNavigationBar : public ui::NavigationBar, public HXNavigationBarStyles {
public:
    // The platform's hairline under the bar is hidden.
    explicit HXNavigationBar(const ui::Rect& frame);
    std::string className() const override { return "HXNavigationBar"; }

    void layoutSubviews() override;

    void useDefaultBlackBackgroundImage() override;
    void useTranslucentBackgroundImage() override;
    void useBlackTranslucentBackgroundImage() override;
    // No background of its own: the bar keeps what it has.
    void useCustomBackgroundImage() override;
    // Just under the bar.
    void setCustomShadowImage(const ui::ImagePtr& image) override;

private:
    ui::ImageViewPtr shadowImageView_;
};
