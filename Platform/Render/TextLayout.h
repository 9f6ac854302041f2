#pragma once
// Internal: the one place text is laid out (Pango), for measuring and for drawing.

#include <cairo.h>

#include <functional>
#include <string_view>

#include "Render/Color.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"

namespace ui::render::detail {

struct TextRequest {
    std::string_view text;
    const Font* font = nullptr;
    double width = 0;   // 0, negative, not finite or 10^6 and more: no limit
    double height = 0;  // the same
    LineBreakMode mode = NSLineBreakByWordWrapping;
    bool singleLine = false;  // line breaks not honoured
};

// Cached by text, font, width, kept lines and mode.
Size measureText(const TextRequest& request);

// Draws into cr with the first line's top-left at origin; lines are aligned within alignWidth when it is a
// real width. Answers the size drawn.
Size drawText(cairo_t* cr, const TextRequest& request, Point origin, TextAlignment alignment,
              double alignWidth, const Color& color, double alpha);

void clearTextCache();

// Tests: runs on the laying-out thread after each piece of a long text is laid out (with the bytes it held),
// with the text lock let go; none removes it.
void setTextPieceHook(std::function<void(std::size_t bytes)> hook);

}  // namespace ui::render::detail
