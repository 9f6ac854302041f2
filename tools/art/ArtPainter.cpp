/*
 * Draws one placeholder picture for an ArtEntry. paintArt opens an image context of the entry's
 * width by the given height at the given scale, switches on the style to one drawing routine, and
 * takes the finished image before ending the context. The helpers in the unnamed namespace all
 * draw into whatever context is current, so they only work between that begin and end. Colours
 * arrive as 0xRRGGBB numbers and are split by rgb. Glyphs and captions are both centred text:
 * glyphs in the FontAwesome face, captions in the system face.
 */
#include "ArtPainter.h"

#include <algorithm>
#include <cmath>

#include "ArtTable.h"
#include "Render/BezierPath.h"
#include "Render/Font.h"
#include "Render/GraphicsContext.h"
#include "Render/StringDrawing.h"

namespace art {

namespace {

using ui::Point;
using ui::Rect;

// Splits 0xRRGGBB into three channels from 0 to 1 and passes the alpha through. For example,
// 0x336699 gives 0.2, 0.4 and 0.6.
ui::Color rgb(std::uint32_t value, double alpha = 1.0) {
    return ui::Color(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0,
                     alpha);
}

// Text centred on a point: horizontally on its measured width, vertically on the font's line box.
void drawCentred(const std::string& text, const ui::FontPtr& font, Point centre, const ui::Color& colour) {
    // An empty text draws nothing. Entries without a glyph or caption rely on this to skip that
    // part.
    if (text.empty()) return;
    ui::GraphicsGetCurrentContext()->setFillColor(colour);
    ui::Size size = ui::sizeWithFont(text, font);
    // drawAtPoint takes the top-left corner, so half the measured width and half the line height
    // are taken off the centre. A text 40 points wide centred at x 60 starts at x 40.
    ui::drawAtPoint(text, Point{centre.x - size.width / 2, centre.y - font->lineHeight() / 2}, font);
}

void drawGlyph(const std::string& glyph, double size, Point centre, const ui::Color& colour) {
    drawCentred(glyph, ui::Font::fontWithName("FontAwesome", size), centre, colour);
}

void drawCaption(const std::string& text, double size, Point centre, const ui::Color& colour,
                 bool bold = true) {
    drawCentred(text, bold ? ui::Font::boldSystemFontOfSize(size) : ui::Font::systemFontOfSize(size), centre,
                colour);
}

void fill(const ui::BezierPath& path, const ui::Color& colour) {
    ui::GraphicsGetCurrentContext()->setFillColor(colour);
    path.fill();
}

void stroke(ui::BezierPath path, const ui::Color& colour, double width) {
    ui::GraphicsGetCurrentContext()->setStrokeColor(colour);
    path.setLineWidth(width);
    path.stroke();
}

void clear(const ui::BezierPath& path) {
    path.fillWithBlendMode(ui::kCGBlendModeClear, 1.0);
}

// A vertical (or horizontal) blend drawn as thin bands: the platform offers no gradients, and bands of a
// pixel or less look the same.
void blend(const Rect& rect, const ui::Color& from, const ui::Color& to, bool horizontal = false) {
    // Uses about one band per point of length, at least 2. t runs from 0 on the first band to 1 on
    // the last, so both ends carry exactly the given colours. A length of 39.6 gives 40 bands of
    // 0.99 points. Each band is drawn 0.01 points longer than its step so that neighbours overlap
    // and no seam shows.
    auto context = ui::GraphicsGetCurrentContext();
    const double length = horizontal ? rect.width() : rect.height();
    const int bands = std::max(2, static_cast<int>(std::ceil(length)));
    for (int i = 0; i < bands; ++i) {
        double t = bands == 1 ? 0 : double(i) / (bands - 1);
        ui::Color c(from.red() + (to.red() - from.red()) * t, from.green() + (to.green() - from.green()) * t,
                    from.blue() + (to.blue() - from.blue()) * t,
                    from.alpha() + (to.alpha() - from.alpha()) * t);
        context->setFillColor(c);
        double step = length / bands;
        if (horizontal)
            context->fillRect(Rect{rect.minX() + i * step, rect.minY(), step + 0.01, rect.height()});
        else
            context->fillRect(Rect{rect.minX(), rect.minY() + i * step, rect.width(), step + 0.01});
    }
}

// How large an icon glyph sits in its picture: bar-sized pictures keep a margin, small ones fill.
double glyphSize(double w, double h) {
    // A picture at least 40 points on its short side gets a glyph half that size; a smaller one
    // gets 78%. A 44-point bar icon gets 22 points, a 16-point row icon about 12.5.
    double side = std::min(w, h);
    return side >= 40 ? side * 0.5 : side * 0.78;
}

void paintGlyph(const ArtEntry& s, double w, double h) {
    ui::Color fg = rgb(s.foreground);
    // The caption picks the layout: no caption, a picture under 30 points high, a caption of at
    // most 3 bytes, or a longer caption. The length is counted in bytes, so a single CJK
    // character, three bytes in UTF-8, also takes the short-mark branch.
    if (s.caption.empty()) {
        drawGlyph(s.glyph, glyphSize(w, h), Point{w / 2, h / 2}, fg);
    } else if (h < 30) {
        // A check box with its label: glyph, then the text after it.
        double size = h * 0.9;
        auto font = ui::Font::systemFontOfSize(h * 0.72);
        double textWidth = ui::sizeWithFont(s.caption, font).width;
        // Glyph, 4-point gap and text are centred as one group. For a 108 by 17 picture the glyph
        // is 15.3 points and the group starts at (108 - 15.3 - 4 - textWidth) / 2.
        double left = (w - size - 4 - textWidth) / 2;
        drawGlyph(s.glyph, size, Point{left + size / 2, h / 2}, fg);
        drawCentred(s.caption, font, Point{left + size + 4 + textWidth / 2, h / 2}, fg);
    } else if (s.caption.size() <= 3) {
        // A short mark over the glyph (the "+1" of a like).
        drawGlyph(s.glyph, std::min(w, h) * 0.8, Point{w / 2, h / 2}, fg);
        // The mark sits slightly above the middle, in white over the coloured glyph. An 80-point
        // picture gets a 64-point glyph and a 19.2-point caption at y 36.8.
        drawCaption(s.caption, std::min(w, h) * 0.24, Point{w / 2, h * 0.46}, rgb(0xFFFFFF));
    } else {
        // The glyph goes in the upper part and the caption, at a fixed 13 points, near the bottom.
        // A picture 99 points high puts them at y 39.6 and y 79.2.
        drawGlyph(s.glyph, h * 0.42, Point{w / 2, h * 0.4}, fg);
        drawCaption(s.caption, 13, Point{w / 2, h * 0.8}, fg, false);
    }
}

void paintPage(const ArtEntry& s, double w, double h) {
    ui::Color bg = rgb(s.background);
    // The page fades from its own colour at the top to 70% of each channel at the bottom.
    ui::Color deep(bg.red() * 0.7, bg.green() * 0.7, bg.blue() * 0.7, 1);
    blend(Rect{0, 0, w, h}, bg, deep);
    ui::Color white = rgb(0xFFFFFF);
    drawGlyph(s.glyph, 110, Point{w / 2, h * 0.32}, white);
    drawCaption(s.caption, 28, Point{w / 2, h * 0.56}, white);
    drawCaption(s.detail, 15, Point{w / 2, h * 0.56 + 40}, white.colorWithAlphaComponent(0.85), false);

    // The page's position among the introduction pages decides which dot is lit, so the order of
    // the Page entries in the table is the order of the dots.
    const auto pages = introductionPages();
    const auto at = std::find(pages.begin(), pages.end(), s.name);
    const int index = static_cast<int>(at - pages.begin());
    const int count = static_cast<int>(pages.size());
    // The dots stay clear of the start button, which covers the last 46 points of the last page.
    double y = h - 74;
    for (int i = 0; i < count; ++i) {
        // Dots are 16 points apart and centred as a row. With 3 pages on a 320-point page they sit
        // at x 144, 160 and 176, at y 406 on a 480-point page and y 494 on a 568-point one.
        double x = w / 2 + (i - (count - 1) / 2.0) * 16;
        fill(ui::BezierPath::bezierPathWithOvalInRect(Rect{x - 4, y - 4, 8, 8}),
             white.colorWithAlphaComponent(i == index ? 1.0 : 0.4));
    }
    // Only pages before the last carry the swipe hint with its right-angle glyph.
    if (index + 1 < count)
        drawCaption("向左滑动  " + glyph(0xf105), 13, Point{w / 2, h - 30},
                    white.colorWithAlphaComponent(0.8), false);
}

}  // namespace

// height replaces the entry's own height, so one entry can be drawn at 480 and again at 568
// points. The width always comes from the entry.
ui::ImagePtr paintArt(const ArtEntry& s, double scale, double height) {
    const double w = s.width;
    const double h = height;
    const double side = std::min(w, h);
    // The context is not opaque, so any area a style leaves unpainted stays transparent.
    ui::GraphicsBeginImageContextWithOptions(ui::Size{w, h}, false, scale);
    const ui::Color fg = rgb(s.foreground);
    // Only the background takes the entry's alpha and the foreground is opaque. Ring instead
    // builds its stroke colour from foreground and backgroundAlpha.
    const ui::Color bg = rgb(s.background, s.backgroundAlpha);
    const Rect all{0, 0, w, h};

    switch (s.style) {
        case Style::Bar:
            fill(ui::BezierPath::bezierPathWithRect(all), bg);
            // The hairline is half a point high, or the whole picture when the picture is lower
            // than that.
            fill(ui::BezierPath::bezierPathWithRect(Rect{0, 0, w, std::min(0.5, h)}), fg);
            break;
        case Style::Glyph:
            paintGlyph(s, w, h);
            break;
        case Style::Disc:
            // The circle is inset half a point on each side so its soft edge stays inside the
            // picture.
            fill(ui::BezierPath::bezierPathWithOvalInRect(
                     Rect{(w - side) / 2 + 0.5, (h - side) / 2 + 0.5, side - 1, side - 1}),
                 bg);
            drawGlyph(s.glyph, side * 0.45, Point{w / 2, h / 2}, fg);
            break;
        case Style::DiscCaption: {
            // The disc takes 62% of the height one point from the top, and the caption is centred
            // in what is left below. A 62-point-high picture gets a 38.44-point disc and its
            // caption at y 51.22.
            double d = h * 0.62;
            fill(ui::BezierPath::bezierPathWithOvalInRect(Rect{(w - d) / 2, 1, d, d}), bg);
            drawGlyph(s.glyph, d * 0.5, Point{w / 2, 1 + d / 2}, fg);
            drawCaption(s.caption, 11, Point{w / 2, d + (h - d) / 2 + 1}, rgb(0x666666), false);
            break;
        }
        case Style::Outline: {
            // The ring is capped at 56 points and shrunk by 3 so its stroke fits. A 60 by 105
            // cover gets d 53 and a 2.65-point line; a 52-point button gets d 49 and a 2.45-point
            // line.
            double d = std::min(side, 56.0) - 3;
            Point c{w / 2, h / 2};
            stroke(ui::BezierPath::bezierPathWithOvalInRect(Rect{c.x - d / 2, c.y - d / 2, d, d}), fg,
                   std::max(1.5, d * 0.05));
            drawGlyph(s.glyph, d * 0.42, c, fg);
            break;
        }
        case Style::Tile: {
            // The corner radius is 18% of the short side, 13.14 points on a 73-point tile. A
            // caption moves the glyph up and shrinks it to make room.
            fill(ui::BezierPath::bezierPathWithRoundedRect(Rect{1, 1, w - 2, h - 2}, side * 0.18), bg);
            if (s.caption.empty()) {
                drawGlyph(s.glyph, side * 0.5, Point{w / 2, h / 2}, fg);
            } else {
                drawGlyph(s.glyph, side * 0.36, Point{w / 2, h * 0.4}, fg);
                drawCaption(s.caption, 11, Point{w / 2, h * 0.78}, fg);
            }
            break;
        }
        case Style::Tab:
            // Positions are fixed point values, laid out for the 49-point-high tab pictures.
            drawGlyph(s.glyph, 22, Point{w / 2, 18}, fg);
            drawCaption(s.caption, 10, Point{w / 2, 39}, fg);
            break;
        case Style::Button:
            // The radius is 22% of the height, capped at 8, so a 46-point button gets 8 and a
            // 28-point one 6.16. The caption is 40% of the height, up to 17 points.
            fill(ui::BezierPath::bezierPathWithRoundedRect(Rect{0.5, 0.5, w - 1, h - 1},
                                                           std::min(h * 0.22, 8.0)),
                 bg);
            drawCaption(s.caption, std::min(h * 0.4, 17.0), Point{w / 2, h / 2}, fg);
            break;
        case Style::Hollow:
            stroke(ui::BezierPath::bezierPathWithRoundedRect(Rect{0.5, 0.5, w - 1, h - 1},
                                                             std::min(h * 0.22, 8.0)),
                   fg, 1);
            drawCaption(s.caption, std::min(h * 0.38, 15.0), Point{w / 2, h / 2}, fg, false);
            break;
        case Style::Field: {
            auto box = ui::BezierPath::bezierPathWithRoundedRect(Rect{0.5, 0.5, w - 1, h - 1}, 4);
            fill(box, bg);
            stroke(box, fg, 1);
            break;
        }
        case Style::Panel:
            // The radius is at most half the short side less half a point, so the 11-point panel
            // gets 5.
            fill(ui::BezierPath::bezierPathWithRoundedRect(all, std::min(6.0, side / 2 - 0.5)), bg);
            break;
        case Style::Placeholder:
            fill(ui::BezierPath::bezierPathWithRect(all), bg);
            drawGlyph(s.glyph, side * 0.42, Point{w / 2, h / 2}, fg);
            break;
        case Style::Backdrop:
            blend(all, bg, fg);
            drawGlyph(s.glyph, side * 0.6, Point{w / 2, h * 0.45}, rgb(0xFFFFFF, 0.07));
            break;
        case Style::Page:
            paintPage(s, w, h);
            break;
        case Style::Ring: {
            // The line is 3.5% of the short side, at least 2 points: 45-point frames get 2, the
            // 152-point ring 5.32. The circle is inset by half the line and laid out from the
            // top-left corner as a side-by-side square. Its alpha comes from backgroundAlpha,
            // which is how the table's numbered frames fade.
            double line = std::max(2.0, side * 0.035);
            stroke(
                ui::BezierPath::bezierPathWithOvalInRect(Rect{line / 2, line / 2, side - line, side - line}),
                rgb(s.foreground, s.backgroundAlpha), line);
            if (!s.glyph.empty()) drawGlyph(s.glyph, side * 0.32, Point{w / 2, h / 2}, fg);
            break;
        }
        case Style::Dot:
            fill(ui::BezierPath::bezierPathWithOvalInRect(all), bg);
            break;
        case Style::CardMask: {
            // Order matters here. The fill lays down the grey, clear then erases the rounded
            // window to transparent, and the border is stroked last so the clearing does not
            // remove it.
            fill(ui::BezierPath::bezierPathWithRect(all), bg);
            auto window = ui::BezierPath::bezierPathWithRoundedRect(Rect{1, 1, w - 2, h - 2}, 4);
            clear(window);
            stroke(window, fg, 1);
            break;
        }
        case Style::RoundMask: {
            fill(ui::BezierPath::bezierPathWithRect(all), bg);
            auto round = ui::BezierPath::bezierPathWithOvalInRect(Rect{0.5, 0.5, w - 1, h - 1});
            clear(round);
            stroke(round, fg, 1);
            break;
        }
        case Style::Shade:
            // Covers the lower 55% of the picture, from fully clear to the background colour at
            // 45% at the bottom.
            blend(Rect{0, h * 0.45, w, h * 0.55}, rgb(s.background, 0), rgb(s.background, 0.45));
            break;
        case Style::Corner: {
            ui::BezierPath triangle;
            // The triangle runs along the top edge from 20% of the width to the right corner, then
            // down to 80% of the height. For a 45-point picture that is (9,0), (45,0), (45,36),
            // and the glyph at (32.85, 12.15) sits near the triangle's centroid.
            triangle.moveToPoint(Point{w * 0.2, 0});
            triangle.addLineToPoint(Point{w, 0});
            triangle.addLineToPoint(Point{w, h * 0.8});
            triangle.closePath();
            fill(triangle, bg);
            drawGlyph(s.glyph, side * 0.3, Point{w * 0.73, h * 0.27}, fg);
            break;
        }
        case Style::Fade:
            // The same blend, but across the width: clear on the left, full background colour on
            // the right.
            blend(all, rgb(s.background, 0), rgb(s.background, 1), true);
            break;
    }

    // The image is read while the context is still current, then the context is ended so the next
    // paintArt begins a fresh one.
    ui::ImagePtr image = ui::GraphicsGetImageFromCurrentImageContext();
    ui::GraphicsEndImageContext();
    return image;
}

}  // namespace art
