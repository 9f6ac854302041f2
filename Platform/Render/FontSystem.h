#pragma once
// Internal: the one font map every thread measures and draws text with.

#include <mutex>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace ui::render::detail {

// Pango's font maps keep unguarded caches (fontsets, loaded fonts, glyph extents), so every use of the shared
// map (building layouts, measuring, drawing glyphs, loading fonts) happens under this lock. The critical
// sections are short and the measured results are cached above them.
std::mutex& textLock();

// The shared font map, built on first use from fonts.conf. Call with textLock() held.
PangoFontMap* fontMap();

// This thread's Pango context over the shared map: resolution 72 (one point is one pixel at scale 1),
// language zh-cn, unhinted metrics and unrounded glyph positions, so results are the same on every thread and
// at every scale. Call with textLock() held.
PangoContext* threadContext();

bool fontSystemStarted();

}  // namespace ui::render::detail
