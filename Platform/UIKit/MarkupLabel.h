#pragma once
// A label whose text carries simple markup (<b>, <i>, <font color=...>, <p>, <br> ...): it draws, measures
// and dumps the text without the tags, in its one font and colour; of the markup's looks only `highlighted`
// matters. The stand-in for a rich-text label component the phone app bundled.

#include "UIKit/Label.h"

namespace ui {

class MarkupLabel : public Label {
public:
    using Label::Label;
    std::string className() const override { return "MarkupLabel"; }

    // The text with its tags taken out; <br> and </p> become line breaks and the common entities are decoded.
    std::string plainText() const { return displayText(); }
    static std::string stripMarkup(const std::string& markup);

protected:
    std::string displayText() const override { return stripMarkup(text()); }
};

}  // namespace ui
