#pragma once
// HXActivityIndicatorView: a ring of blades that can be filled blade by blade (at once, or one blade per
// step) and spun. Changing the properties does not rebuild the blades; reloadItems does. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "Render/Geometry.h"
#include "Render/Image.h"
#include "UIKit/View.h"
#include "Widgets/HXActivityIndicatorItem.h"

class HXActivityIndicatorView : public ui::View {
public:
    explicit HXActivityIndicatorView(const ui::Rect& frame);
    std::string className() const override { return "HXActivityIndicatorView"; }

    static constexpr const char* kSpinAnimationKey = "rotation";

    // Shows every blade if some are missing, then turns the ring for ever.
    void startAnimating();
    // Stops the turn; the blades stay as they are.
    void stopAnimating();
    // Shows the first n blades (clamped to 0 ... indicatorCount); animated, one blade per step.
    void setCurrentDisplayCount(int count, bool animated);
    // Builds the blades again from the current properties; the callback, when given, runs first.
    void reloadItems();
    void reloadItems(const std::function<void()>& changes);

    ui::AffineTransform transformForItem(const HXActivityIndicatorItem& item, int index) const;
    ui::Rect frameForItem(const HXActivityIndicatorItem& item, int index) const;

    int currentDisplayCount() const { return currentDisplayCount_; }
    void setCurrentDisplayCount(int count) { currentDisplayCount_ = count; }
    int indicatorCount() const { return indicatorCount_; }
    void setIndicatorCount(int count) { indicatorCount_ = count; }
    double indicatorWidth() const { return indicatorWidth_; }
    void setIndicatorWidth(double width) { indicatorWidth_ = width; }
    double indicatorHeight() const { return indicatorHeight_; }
    void setIndicatorHeight(double height) { indicatorHeight_ = height; }
    double indicatorRadius() const { return indicatorRadius_; }
    void setIndicatorRadius(double radius) { indicatorRadius_ = radius; }
    double spinDuration() const { return spinDuration_; }
    void setSpinDuration(double seconds) { spinDuration_ = seconds; }
    double indicatorSpinDuration() const { return indicatorSpinDuration_; }
    void setIndicatorSpinDuration(double seconds) { indicatorSpinDuration_ = seconds; }
    const ui::ImagePtr& indicatorImage() const { return indicatorImage_; }
    void setIndicatorImage(ui::ImagePtr image) { indicatorImage_ = std::move(image); }
    const std::vector<HXActivityIndicatorItemPtr>& indicators() const { return indicators_; }

private:
    void setupItems();
    void hideItemsWithNewDisplayCount(int count, bool animated);
    void showItemsWithNewDisplayCount(int count, bool animated);
    // Without animation: the first `currentDisplayCount` blades shown at their angles, the rest hidden at
    // the last shown one's.
    void placeItems();
    void addAnimations();
    void removeAnimations();
    void removeItemAnimations();

    int currentDisplayCount_ = 0;
    int indicatorCount_ = 12;
    double indicatorWidth_ = 2;
    double indicatorHeight_ = 5;
    double indicatorRadius_ = 10;
    double spinDuration_ = 2.0;
    double indicatorSpinDuration_ = 0.1;
    ui::ImagePtr indicatorImage_;
    std::vector<HXActivityIndicatorItemPtr> indicators_;
};
