/*
 * Turns the public measuring and drawing calls into a TextRequest of text, font, width, height,
 * break mode and a single-line flag, and hands it to measureText, or through draw to drawText on
 * the current graphics context. Each call returns the size of the laid-out text.
 */
#include "Render/StringDrawing.h"

#include "Render/CairoAccess.h"
#include "Render/GraphicsContext.h"
#include "Render/TextLayout.h"

namespace ui {

namespace {

using render::detail::TextRequest;

Size draw(const TextRequest& request, Point origin, TextAlignment alignment, double alignWidth) {
    GraphicsContextPtr context = GraphicsGetCurrentContext();
    // With no current context nothing is drawn; the caller still gets the measured size.
    if (!context) return render::detail::measureText(request);
    Size drawn;
    Color color = context->fillColor();
    // paint supplies the cairo context and alpha; the drawn size leaves the callback through the
    // captured reference, with the context's fill colour as the text colour.
    render::paint(*context, [&](cairo_t* cr, double alpha) {
        drawn = render::detail::drawText(cr, request, origin, alignment, alignWidth, color, alpha);
    });
    return drawn;
}

}  // namespace

Size sizeWithFont(std::string_view text, const FontPtr& font) {
    return render::detail::measureText({text, font.get(), 0, 0, NSLineBreakByWordWrapping, true});
}

Size sizeWithFont(std::string_view text, const FontPtr& font, Size constrainedToSize,
                  LineBreakMode lineBreakMode) {
    return render::detail::measureText(
        {text, font.get(), constrainedToSize.width, constrainedToSize.height, lineBreakMode, false});
}

Size sizeWithFont(std::string_view text, const FontPtr& font, double forWidth, LineBreakMode lineBreakMode) {
    return render::detail::measureText({text, font.get(), forWidth, 0, lineBreakMode, true});
}

Rect boundingRect(std::string_view text, Size size, long options, const FontPtr& font) {
    TextRequest request{text, font.get(), 0, 0, NSLineBreakByWordWrapping, true};
    // Without UsesLineFragmentOrigin the given size and the truncation option are ignored, and the
    // text is measured as one line.
    if (options & NSStringDrawingUsesLineFragmentOrigin) {
        request.width = size.width;
        request.height = size.height;
        request.singleLine = false;
        if (options & NSStringDrawingTruncatesLastVisibleLine) request.mode = NSLineBreakByTruncatingTail;
    }
    // The rect's origin is always zero; only its size comes from the measurement.
    return Rect(PointZero, render::detail::measureText(request));
}

Size drawAtPoint(std::string_view text, Point point, const FontPtr& font) {
    return draw({text, font.get(), 0, 0, NSLineBreakByWordWrapping, true}, point, NSTextAlignmentLeft, 0);
}

Size drawAtPoint(std::string_view text, Point point, double forWidth, const FontPtr& font,
                 LineBreakMode lineBreakMode) {
    return draw({text, font.get(), forWidth, 0, lineBreakMode, true}, point, NSTextAlignmentLeft, 0);
}

Size drawInRect(std::string_view text, Rect rect, const FontPtr& font, LineBreakMode lineBreakMode,
                TextAlignment alignment) {
    // Standardized first so a rect with negative size still gives a positive width and height for
    // both the request and the alignment width.
    Rect r = RectStandardize(rect);
    return draw({text, font.get(), r.size.width, r.size.height, lineBreakMode, false}, r.origin, alignment,
                r.size.width);
}

}  // namespace ui
