#pragma once
// The four background styles and the custom hairline both of the app's navigation bars offer. Every screen's
// bar gets the default black style when the screen's view loads; the music page switches its bar to the
// translucent one.

#include "Render/Image.h"
#include "UIKit/View.h"

class HXNavigationBarStyles {
public:
    virtual ~HXNavigationBarStyles() = default;
    // Colour "0x222120".
    virtual void useDefaultBlackBackgroundImage() = 0;
    // Fully transparent.
    virtual void useTranslucentBackgroundImage() = 0;
    // Black at alpha 0.8.
    virtual void useBlackTranslucentBackgroundImage() = 0;
    virtual void useCustomBackgroundImage() = 0;
    // A 0.5-point line along the bar's bottom showing the image stretched across.
    virtual void setCustomShadowImage(const ui::ImagePtr& image) = 0;
};

// The tags by which the bars find the views the bar-button and title helpers make.
inline constexpr long kHXNavigationLeftItemTag = 10001;
inline constexpr long kHXNavigationRightItemTag = 10002;
inline constexpr long kHXNavigationTitleTag = 10003;

namespace HXNavigationBarLayout {

// Places the views tagged 10001 (left edge), 10002 (right edge) and 10003 (centred) found in the bar,
// vertically centred, 10 points lower from system 7.0 so they sit in the part below the status bar.
void placeTaggedViews(ui::View& bar);

}  // namespace HXNavigationBarLayout
