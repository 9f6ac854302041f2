#pragma once
// ui::Slider: a value between a minimum and a maximum, set by dragging the thumb along the track. Continuous
// sliders report value changed on every move that changes the value, others once when the finger lifts.
// Main thread.

#include <map>

#include "Render/Image.h"
#include "UIKit/Control.h"

namespace ui {

class Slider : public Control {
public:
    Slider();
    explicit Slider(const Rect& frame);
    std::string className() const override { return "UISlider"; }

    double value() const { return value_; }
    // Clamped into [minimum, maximum]. No action is sent.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double value);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    // Per-state pictures (missing states fall back to normal); the tracks stretch along the bar.
    void setThumbImage(ImagePtr image, unsigned long state);
    void setMinimumTrackImage(ImagePtr image, unsigned long state);
    void setMaximumTrackImage(ImagePtr image, unsigned long state);
    ImagePtr thumbImageForState(unsigned long state) const;
    ImagePtr minimumTrackImageForState(unsigned long state) const;
    ImagePtr maximumTrackImageForState(unsigned long state) const;
    ImagePtr currentThumbImage() const { return thumbImageForState(state()); }
    std::optional<Color> minimumTrackTintColor() const { return minimumTrackTint_; }
    void setMinimumTrackTintColor(std::optional<Color> color);
    std::optional<Color> maximumTrackTintColor() const { return maximumTrackTint_; }
    void setMaximumTrackTintColor(std::optional<Color> color);
    std::optional<Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> color);

    // Geometry, in the slider's coordinates.
    virtual Rect trackRectForBounds(const Rect& bounds) const;
    virtual Rect thumbRectForBounds(const Rect& bounds, const Rect& trackRect, double value) const;

    bool beginTrackingWithTouch(Touch& touch, Event* event) override;
    bool continueTrackingWithTouch(Touch& touch, Event* event) override;
    void endTrackingWithTouch(Touch* touch, Event* event) override;
    void cancelTrackingWithEvent(Event* event) override;

    void drawRect(const Rect& rect) override;
    Size sizeThatFits(const Size& size) const override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

private:
    Size thumbSize() const;
    double valueForTouch(const Touch& touch) const;
    void moveTo(double value);
    static ImagePtr lookup(const std::map<unsigned long, ImagePtr>& table, unsigned long state);

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    double valueAtTouchDown_ = 0;
    double grabOffset_ = 0;  // where on the thumb the finger went down, along the track
    bool thumbTaken_ = false;
    std::map<unsigned long, ImagePtr> thumbImages_;
    std::map<unsigned long, ImagePtr> minimumTrackImages_;
    std::map<unsigned long, ImagePtr> maximumTrackImages_;
    std::optional<Color> minimumTrackTint_;
    std::optional<Color> maximumTrackTint_;
    std::optional<Color> thumbTint_;
};

}  // namespace ui
