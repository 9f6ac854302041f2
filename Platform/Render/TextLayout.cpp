#include "Render/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Render/CairoAccess.h"
#include "Render/FontSystem.h"
#include "Render/GObjectHandle.h"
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
        ns::UniqueHandle<gchar, g_free> repaired(g_utf8_make_valid(valid.data(), gssize(valid.size())));
        valid = repaired.get();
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

// Pango's font map is shared by every thread, so a layout is made, used and dropped under the text lock.
using LayoutHandle = GObjectHandle<PangoLayout>;

struct Layout {
    LayoutHandle layout;
    int lines = 0;  // kept lines
    Size size;
    bool clipToWidth = false;
};

// The most lines a height keeps (at least one), or 0 for no limit.
int keptLines(const TextRequest& request) {
    if (request.singleLine) return 1;
    double lineHeight = request.font->lineHeight();
    if (!isLimit(request.height) || !(lineHeight > 0)) return 0;
    return std::max(1, int(std::floor(request.height / lineHeight + 1e-9)));
}

// Lays out `text` (already prepared) as the request asks. Call with the text lock held.
void buildLayout(const TextRequest& request, std::string_view text, Layout& out) {
    if (text.empty() || !request.font) return;
    const Font& font = *request.font;
    double lineHeight = font.lineHeight();
    bool limitedWidth = isLimit(request.width);
    bool truncating = isTruncating(request.mode);
    int maxLines = keptLines(request);

    out.layout.reset(pango_layout_new(threadContext()));
    PangoLayout* layout = out.layout.get();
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

// ---- Long texts

// Texts up to this many bytes are laid out whole, in one go under the text lock. Longer ones are laid out in
// pieces of about this size with the lock let go between pieces, so a thread measuring a long text never
// keeps another (main, drawing) waiting for more than one piece; and a text with a line limit is laid out
// only as far as its kept lines can reach.
constexpr std::size_t kPieceBytes = 4096;

struct PieceHook {
    std::mutex mutex;
    std::function<void(std::size_t)> hook;
};

PieceHook& pieceHook() {
    static PieceHook hook;
    return hook;
}

void pieceDone(std::size_t bytes) {
    std::function<void(std::size_t)> hook;
    {
        std::lock_guard lock(pieceHook().mutex);
        hook = pieceHook().hook;
    }
    if (hook) hook(bytes);
}

// `at` moved back to the start of a UTF-8 character.
std::size_t characterStart(std::string_view text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// The end of the piece of about `bytes` bytes from `start`, on a character boundary, past `start`.
std::size_t pieceEnd(std::string_view text, std::size_t start, std::size_t bytes) {
    if (bytes >= text.size() - start) return text.size();
    std::size_t end = characterStart(text, start + bytes);
    if (end > start) return end;
    end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end;
}

LayoutHandle plainLayout(const TextRequest& request, std::string_view text, bool wrap) {
    LayoutHandle layout(pango_layout_new(threadContext()));
    pango_layout_set_font_description(layout.get(), request.font->pangoDescription());
    pango_layout_set_text(layout.get(), text.data(), int(text.size()));
    if (wrap) {
        pango_layout_set_width(layout.get(), toPango(request.width));
        pango_layout_set_wrap(
            layout.get(), request.mode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    return layout;
}

double lineExtent(PangoLayout* layout, int index) {
    PangoRectangle logical;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, index), nullptr, &logical);
    return double(logical.width) / PANGO_SCALE;
}

bool showsHead(LineBreakMode mode) {
    return mode == NSLineBreakByTruncatingHead || mode == NSLineBreakByTruncatingMiddle;
}

// Whether `part` alone, laid out plainly (wrapped at the width, no ellipsis), runs past what `kept` lines
// show: two lines more than are kept, or for one line of text twice the width. Greedy line breaking then
// settles every kept line inside the part. Takes the text lock.
bool runsPast(const TextRequest& request, std::string_view part, int kept) {
    std::lock_guard lock(textLock());
    const bool wrap = !request.singleLine && isLimit(request.width);
    const LayoutHandle layout = plainLayout(request, part, wrap);
    return request.singleLine ? lineExtent(layout.get(), 0) >= 2 * request.width
                              : pango_layout_get_line_count(layout.get()) >= kept + 2;
}

// The part of a long text that decides everything its kept lines show: enough of its start and, where head or
// middle truncation shows the end, of its end. The whole text when it is short or nothing less would do.
std::string excerptFor(const TextRequest& request, const std::string& text, int kept) {
    for (std::size_t bytes = kPieceBytes; 2 * bytes < text.size(); bytes *= 2) {
        const std::string_view head(text.data(), characterStart(text, bytes));
        const bool headSettled = runsPast(request, head, kept);
        pieceDone(head.size());
        if (!headSettled) continue;
        if (!showsHead(request.mode)) return std::string(head);
        const std::size_t tailStart = characterStart(text, text.size() - bytes);
        const std::string_view tail(text.data() + tailStart, text.size() - tailStart);
        const bool tailSettled = runsPast(request, tail, kept);
        pieceDone(tail.size());
        if (tailSettled) return std::string(head) + std::string(tail);
    }
    return text;
}

// A long text without a line limit, measured piece by piece. Wrapped text: every line of a piece but its last
// is settled, and the next piece starts where that last line starts. Unwrapped text: a piece's last line goes
// on in the next piece, so its width adds up.
Size measureInPieces(const TextRequest& request, const std::string& text) {
    const bool wrap = !request.singleLine && isLimit(request.width);
    double width = 0;
    double openWidth = 0;  // unwrapped: the width so far of the line the next piece goes on with
    long lines = 0;
    std::size_t bytes = kPieceBytes;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = pieceEnd(text, start, bytes);
        const bool last = end == text.size();
        std::size_t next = end;
        {
            std::lock_guard lock(textLock());
            const LayoutHandle owned =
                plainLayout(request, std::string_view(text).substr(start, end - start), wrap);
            PangoLayout* layout = owned.get();
            const int count = pango_layout_get_line_count(layout);
            if (wrap) {
                const int settled = last ? count : count - 1;
                if (settled > 0) {
                    for (int i = 0; i < settled; ++i) width = std::max(width, lineExtent(layout, i));
                    lines += settled;
                    if (!last)
                        next = start +
                               std::size_t(pango_layout_get_line_readonly(layout, count - 1)->start_index);
                } else {
                    next = start;  // not even one line ends in the piece: take a longer one
                }
            } else {
                for (int i = 0; i < count; ++i) {
                    const double w = lineExtent(layout, i) + (i == 0 ? openWidth : 0);
                    if (i + 1 < count || last) {
                        width = std::max(width, w);
                        ++lines;
                    } else {
                        openWidth = w;
                    }
                }
            }
        }
        pieceDone(end - start);
        if (next == start) {
            bytes *= 2;
            continue;
        }
        bytes = kPieceBytes;
        start = next;
    }
    if (isLimit(request.width)) width = std::min(width, request.width);
    return Size{width, lines * request.font->lineHeight()};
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

// Whether a part of the text decides all that is shown: a line limit, and lines that end (a width, or line
// breaks between the kept lines).
bool showsOnlyAPart(const TextRequest& request) {
    return keptLines(request) > 0 && (isLimit(request.width) || !request.singleLine);
}

// What is laid out for a request: the prepared text, or for a long text with a line limit the excerpt that
// decides its kept lines.
std::string textToLayOut(const TextRequest& request) {
    std::string text = prepareText(request.text, request.singleLine);
    if (text.size() <= kPieceBytes || !showsOnlyAPart(request)) return text;
    return excerptFor(request, text, keptLines(request));
}

Size drawLayout(cairo_t* cr, const TextRequest& request, std::string_view text, Point origin,
                TextAlignment alignment, double alignWidth, const Color& color, double alpha) {
    std::lock_guard lock(textLock());
    Layout layout;
    buildLayout(request, text, layout);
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
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout.layout.get(), i);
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

}  // namespace

Size measureText(const TextRequest& request) {
    if (!request.font || request.text.empty()) return Size{};
    std::string key = cacheKey(request);
    Size size;
    if (measureCache().find(key, size)) return size;
    const std::string text = textToLayOut(request);
    if (text.size() > kPieceBytes && !showsOnlyAPart(request)) {
        size = measureInPieces(request, text);
    } else {
        {
            std::lock_guard lock(textLock());
            Layout layout;
            buildLayout(request, text, layout);
            size = layout.size;
        }
        if (request.text.size() > kPieceBytes) pieceDone(text.size());
    }
    measureCache().insert(std::move(key), size);
    return size;
}

Size drawText(cairo_t* cr, const TextRequest& request, Point origin, TextAlignment alignment,
              double alignWidth, const Color& color, double alpha) {
    if (!request.font || request.text.empty()) return Size{};
    const std::string text = textToLayOut(request);
    const Size drawn = drawLayout(cr, request, text, origin, alignment, alignWidth, color, alpha);
    if (request.text.size() > kPieceBytes) pieceDone(text.size());
    return drawn;
}

void clearTextCache() {
    measureCache().clear();
}

void setTextPieceHook(std::function<void(std::size_t bytes)> hook) {
    std::lock_guard lock(pieceHook().mutex);
    pieceHook().hook = std::move(hook);
}

}  // namespace ui::render::detail

namespace ui::render {

void purgeTextCaches() {
    detail::clearTextCache();
}

}  // namespace ui::render
