#include "Render/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Render/CairoAccess.h"
#include "Render/FontSystem.h"
#include "Render/RenderSettings.h"

namespace ui::render::detail {

namespace {

constexpr double kUnbounded = 1e6;

bool isLimit(double value) {
    return std::isfinite(value) && value > 0 && value < kUnbounded;
}

bool isTruncating(LineBreakMode mode) {
    return mode == NSLineBreakByTruncatingHead || mode == NSLineBreakByTruncatingTail ||
           mode == NSLineBreakByTruncatingMiddle;
}

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
    switch (mode) {
        case NSLineBreakByTruncatingHead:
            return PANGO_ELLIPSIZE_START;
        case NSLineBreakByTruncatingMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case NSLineBreakByTruncatingTail:
            return PANGO_ELLIPSIZE_END;
        default:
            return PANGO_ELLIPSIZE_NONE;
    }
}

int toPango(double points) {
    return int(std::lround(points * PANGO_SCALE));
}

// Valid UTF-8 without NULs (Pango refuses anything else), and the line breaks the rules drop.
std::string prepareText(std::string_view text, bool singleLine) {
    std::string valid;
    valid.reserve(text.size());
    for (char c : text) {
        if (c != '\0') valid.push_back(c);
    }
    if (!g_utf8_validate(valid.data(), gssize(valid.size()), nullptr)) {
        gchar* repaired = g_utf8_make_valid(valid.data(), gssize(valid.size()));
        valid = repaired;
        g_free(repaired);
    }
    std::string out;
    out.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        char c = valid[i];
        if (singleLine) {
            if (c == '\r' || c == '\n') continue;
            // U+2028 LINE SEPARATOR, U+2029 PARAGRAPH SEPARATOR
            if (c == '\xe2' && i + 2 < valid.size() && valid[i + 1] == '\x80' &&
                (valid[i + 2] == '\xa8' || valid[i + 2] == '\xa9')) {
                i += 2;
                continue;
            }
        } else if (c == '\r' && (i + 1 == valid.size() || valid[i + 1] == '\n')) {
            continue;
        }
        out.push_back(c);
    }
    return out;
}

struct Layout {
    PangoLayout* layout = nullptr;
    int lines = 0;  // kept lines
    Size size;
    bool clipToWidth = false;

    Layout() = default;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    ~Layout() {
        if (layout) g_object_unref(layout);
    }
};

// The most lines a height keeps (at least one), or 0 for no limit.
int keptLines(const TextRequest& request) {
    if (request.singleLine) return 1;
    double lineHeight = request.font->lineHeight();
    if (!isLimit(request.height) || !(lineHeight > 0)) return 0;
    return std::max(1, int(std::floor(request.height / lineHeight + 1e-9)));
}

// Call with the text lock held.
void buildLayout(const TextRequest& request, Layout& out) {
    std::string text = prepareText(request.text, request.singleLine);
    if (text.empty() || !request.font) return;
    const Font& font = *request.font;
    double lineHeight = font.lineHeight();
    bool limitedWidth = isLimit(request.width);
    bool truncating = isTruncating(request.mode);
    int maxLines = keptLines(request);

    PangoLayout* layout = pango_layout_new(threadContext());
    out.layout = layout;
    pango_layout_set_font_description(layout, font.pangoDescription());
    pango_layout_set_text(layout, text.data(), int(text.size()));
    if (limitedWidth) {
        if (request.singleLine) {
            if (truncating) {
                // One paragraph, ellipsized into one line.
                pango_layout_set_width(layout, toPango(request.width));
                pango_layout_set_ellipsize(layout, ellipsizeFor(request.mode));
            } else {
                out.clipToWidth = true;
            }
        } else {
            pango_layout_set_width(layout, toPango(request.width));
            pango_layout_set_wrap(
                layout, request.mode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
            if (truncating && maxLines > 0) {
                // Pango keeps the lines that fit the height and ellipsizes the last of them; half a line of
                // slack keeps rounding from costing a line.
                pango_layout_set_ellipsize(layout, ellipsizeFor(request.mode));
                pango_layout_set_height(layout, toPango((maxLines + 0.5) * lineHeight));
            }
            out.clipToWidth = !truncating;
        }
    }
    int lineCount = pango_layout_get_line_count(layout);
    out.lines = maxLines > 0 ? std::min(lineCount, maxLines) : lineCount;
    double width = 0;
    for (int i = 0; i < out.lines; ++i) {
        PangoRectangle logical;
        pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, i), nullptr, &logical);
        width = std::max(width, double(logical.width) / PANGO_SCALE);
    }
    if (limitedWidth) width = std::min(width, request.width);
    out.size = Size{width, out.lines * lineHeight};
}

// ---- Measured sizes, least recently used first out.

class MeasureCache {
public:
    bool find(const std::string& key, Size& size) {
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found == index_.end()) return false;
        entries_.splice(entries_.begin(), entries_, found->second);
        size = found->second->second;
        return true;
    }

    void insert(std::string key, Size size) {
        std::lock_guard lock(mutex_);
        if (index_.count(key)) return;
        bytes_ += key.size();
        entries_.emplace_front(std::move(key), size);
        index_.emplace(entries_.front().first, entries_.begin());
        // Long texts (article bodies measured for row heights) count by their length, not as one entry.
        while (entries_.size() > kCapacity || bytes_ > kByteBudget) {
            bytes_ -= entries_.back().first.size();
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
    }

    void clear() {
        std::lock_guard lock(mutex_);
        index_.clear();
        entries_.clear();
        bytes_ = 0;
    }

private:
    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kByteBudget = 4 << 20;
    std::mutex mutex_;
    std::size_t bytes_ = 0;
    std::list<std::pair<std::string, Size>> entries_;
    std::unordered_map<std::string, std::list<std::pair<std::string, Size>>::iterator> index_;
};

MeasureCache& measureCache() {
    static MeasureCache cache;
    return cache;
}

std::string cacheKey(const TextRequest& request) {
    // Fonts live for the process, so their address names them. Heights matter only as a count of lines.
    char parameters[96];
    std::snprintf(parameters, sizeof parameters, "|%p|%a|%d|%ld|%d", static_cast<const void*>(request.font),
                  isLimit(request.width) ? request.width : 0.0, keptLines(request), long(request.mode),
                  int(request.singleLine));
    std::string key(request.text);
    key += parameters;
    return key;
}

}  // namespace

Size measureText(const TextRequest& request) {
    if (!request.font || request.text.empty()) return Size{};
    std::string key = cacheKey(request);
    Size size;
    if (measureCache().find(key, size)) return size;
    {
        std::lock_guard lock(textLock());
        Layout layout;
        buildLayout(request, layout);
        size = layout.size;
    }
    measureCache().insert(std::move(key), size);
    return size;
}

Size drawText(cairo_t* cr, const TextRequest& request, Point origin, TextAlignment alignment,
              double alignWidth, const Color& color, double alpha) {
    if (!request.font || request.text.empty()) return Size{};
    std::lock_guard lock(textLock());
    Layout layout;
    buildLayout(request, layout);
    if (!layout.layout || layout.lines == 0) return layout.size;
    bool aligned = isLimit(alignWidth) && alignment != NSTextAlignmentLeft &&
                   alignment != NSTextAlignmentJustified && alignment != NSTextAlignmentNatural;
    cairo_save(cr);
    if (layout.clipToWidth) {
        cairo_new_path(cr);
        cairo_rectangle(cr, origin.x, origin.y, request.width, layout.size.height);
        cairo_clip(cr);
    }
    render::setSource(cr, color, alpha);
    const Font& font = *request.font;
    for (int i = 0; i < layout.lines; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout.layout, i);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        double lineWidth = std::min(double(logical.width) / PANGO_SCALE, layout.size.width);
        double x = origin.x - double(logical.x) / PANGO_SCALE;
        if (aligned)
            x += alignment == NSTextAlignmentCenter ? (alignWidth - lineWidth) / 2 : alignWidth - lineWidth;
        double baseline = origin.y + i * font.lineHeight() + font.ascender();
        cairo_move_to(cr, x, baseline);
        pango_cairo_show_layout_line(cr, line);
    }
    cairo_restore(cr);
    return layout.size;
}

void clearTextCache() {
    measureCache().clear();
}

}  // namespace ui::render::detail

namespace ui::render {

void purgeTextCaches() {
    detail::clearTextCache();
}

}  // namespace ui::render
