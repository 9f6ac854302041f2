#pragma once
// HXLineView: strokes one straight line between two points in its line colour; nothing without a colour.
// Setting the points or the colour does not redraw by itself. Main thread.

#include <optional>

#include "Render/Color.h"
#include "UIKit/View.h"

class HXLineView : public ui::View {
public:
    // Both points (0, 0), no colour, background 0xe7e7e7.
    explicit HXLineView(const ui::Rect& frame = {});
    std::string className() const override { return "HXLineView"; }

    ui::Point startPoint() const { return startPoint_; }
    void setStartPoint(const ui::Point& point) { startPoint_ = point; }
    ui::Point endPoint() const { return endPoint_; }
    void setEndPoint(const ui::Point& point) { endPoint_ = point; }
    const std::optional<ui::Color>& lineColor() const { return lineColor_; }
    void setLineColor(std::optional<ui::Color> color) { lineColor_ = std::move(color); }

    void drawRect(const ui::Rect& rect) override;
    void drawLineFrom(const ui::Point& from, const ui::Point& to);

private:
    ui::Point startPoint_;
    ui::Point endPoint_;
    std::optional<ui::Color> lineColor_;
};
