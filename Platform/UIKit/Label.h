#pragma once
// ui::Label: one or more lines of text in one font, drawn vertically centred in its bounds and wrapped the
// way text is measured everywhere (Render/StringDrawing.h). Interaction is off by default. Main thread.

#include <optional>
#include <string>

#include "Render/Color.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/View.h"

namespace ui {

enum BaselineAdjustment : long {
    UIBaselineAdjustmentAlignBaselines = 0,
    UIBaselineAdjustmentAlignCenters = 1,
    UIBaselineAdjustmentNone = 2,
};

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);
    std::string className() const override { return "UILabel"; }

    const std::string& text() const { return text_; }
    virtual void setText(std::string text);
    // System 17 unless set; setting none goes back to it.
    const FontPtr& font() const { return font_; }
    virtual void setFont(FontPtr font);
    const Color& textColor() const { return textColor_; }
    virtual void setTextColor(std::optional<Color> color);  // none: black
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // 1 by default; 0 means as many as the text needs.
    long numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(long lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);
    BaselineAdjustment baselineAdjustment() const { return baselineAdjustment_; }
    void setBaselineAdjustment(BaselineAdjustment adjustment) { baselineAdjustment_ = adjustment; }
    // Stored: the fonts are never shrunk to fit.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSizeToFitWidth_ = adjusts; }
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size) { minimumFontSize_ = size; }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; }
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width) { preferredMaxLayoutWidth_ = width; }

    // Where the text goes: as wide as the bounds (alignment happens inside), as high as its lines, centred
    // vertically.
    virtual Rect textRectForBounds(const Rect& bounds, long numberOfLines) const;
    virtual void drawTextInRect(const Rect& rect);
    void drawRect(const Rect& rect) override;
    // One line: the whole text's width. More lines: wrapped at the given width (none when 0).
    Size sizeThatFits(const Size& size) const override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

protected:
    // The text as drawn and measured (a markup label leaves its tags out).
    virtual std::string displayText() const { return text_; }
    // The colour the text is drawn in now.
    Color currentTextColor() const;

private:
    std::string text_;
    FontPtr font_;
    Color textColor_ = Color::blackColor();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    long numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = NSLineBreakByTruncatingTail;
    TextAlignment textAlignment_ = NSTextAlignmentLeft;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    BaselineAdjustment baselineAdjustment_ = UIBaselineAdjustmentAlignBaselines;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumFontSize_ = 0;
    double minimumScaleFactor_ = 0;
    double preferredMaxLayoutWidth_ = 0;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace ui
