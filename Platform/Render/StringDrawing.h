#pragma once
// Measuring and drawing text, with one set of rules for all text (any thread):
// - Lines are font.lineHeight() apart; a block's height is its line count times that; its width is its widest
//   line. Fractions are kept; callers round.
// - Wrapping happens at the width: at word boundaries and between any two CJK ideographs, inside a word only
// when
//   the word alone is too wide; anywhere with char wrapping. A width of 0 (or 10^6 and more) does not wrap.
// - A height keeps only the whole lines that fit, at least one; 0 (or 10^6 and more) keeps every line.
// - Truncating modes put an ellipsis into the last kept line when text is left over: its width changes, the
// height
//   does not. Clipping cuts the last line at the width.
// - A carriage return ending a line (before "\n" or at the end of the text) is neither drawn nor measured.
// - The one-line forms do not honour line breaks: the text is laid out as a single line.
// - Drawing draws exactly what measuring measures, in the current context's fill colour, with the first
// line's
//   top at the given origin.

#include <string_view>

#include "Render/Font.h"
#include "Render/Geometry.h"

namespace ui {

enum LineBreakMode : long {
    NSLineBreakByWordWrapping = 0,
    NSLineBreakByCharWrapping,
    NSLineBreakByClipping,
    NSLineBreakByTruncatingHead,
    NSLineBreakByTruncatingTail,
    NSLineBreakByTruncatingMiddle,
};
inline constexpr LineBreakMode UILineBreakModeWordWrap = NSLineBreakByWordWrapping;
inline constexpr LineBreakMode UILineBreakModeCharacterWrap = NSLineBreakByCharWrapping;
inline constexpr LineBreakMode UILineBreakModeClip = NSLineBreakByClipping;
inline constexpr LineBreakMode UILineBreakModeHeadTruncation = NSLineBreakByTruncatingHead;
inline constexpr LineBreakMode UILineBreakModeTailTruncation = NSLineBreakByTruncatingTail;
inline constexpr LineBreakMode UILineBreakModeMiddleTruncation = NSLineBreakByTruncatingMiddle;

enum TextAlignment : long {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
    NSTextAlignmentJustified = 3,  // drawn left-aligned
    NSTextAlignmentNatural = 4,    // left
};
inline constexpr TextAlignment UITextAlignmentLeft = NSTextAlignmentLeft;
inline constexpr TextAlignment UITextAlignmentCenter = NSTextAlignmentCenter;
inline constexpr TextAlignment UITextAlignmentRight = NSTextAlignmentRight;

inline constexpr long NSStringDrawingUsesLineFragmentOrigin = 1 << 0;  // wrap into the size; else one line
inline constexpr long NSStringDrawingUsesFontLeading = 1 << 1;         // no effect: the fonts have no leading
inline constexpr long NSStringDrawingUsesDeviceMetrics = 1 << 3;       // no effect
inline constexpr long NSStringDrawingTruncatesLastVisibleLine = 1 << 5;

// A none font measures and draws nothing.
Size sizeWithFont(std::string_view text, const FontPtr& font);
Size sizeWithFont(std::string_view text, const FontPtr& font, Size constrainedToSize,
                  LineBreakMode lineBreakMode = NSLineBreakByWordWrapping);
Size sizeWithFont(std::string_view text, const FontPtr& font, double forWidth, LineBreakMode lineBreakMode);
// The text with {NSFontAttributeName: font}; the origin is (0, 0).
Rect boundingRect(std::string_view text, Size size, long options, const FontPtr& font);

// Into the current graphics context; they answer the size drawn (also without a context).
Size drawAtPoint(std::string_view text, Point point, const FontPtr& font);
Size drawAtPoint(std::string_view text, Point point, double forWidth, const FontPtr& font,
                 LineBreakMode lineBreakMode);
Size drawInRect(std::string_view text, Rect rect, const FontPtr& font,
                LineBreakMode lineBreakMode = NSLineBreakByWordWrapping,
                TextAlignment alignment = NSTextAlignmentLeft);

}  // namespace ui
