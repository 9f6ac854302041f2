#pragma once
// The raw library calls benchmarks report beside the code that wraps them, shared by the programs that
// measure the same thing: a fill of a window-sized surface, and a Pango context over the app's fonts.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "Foundation/UniqueHandle.h"

namespace bench_support {

// One fill of a surface of a 320×568-point window's pixels at `scale`, per iteration.
inline void bareCairoFillOfWindow(benchmark::State& state, double scale) {
    const ns::UniqueHandle<cairo_surface_t, cairo_surface_destroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(320 * scale), int(568 * scale)));
    for (auto _ : state) {
        {
            const ns::UniqueHandle<cairo_t, cairo_destroy> cr(cairo_create(surface.get()));
            cairo_scale(cr.get(), scale, scale);
            cairo_set_source_rgb(cr.get(), 1, 1, 1);
            cairo_rectangle(cr.get(), 0, 0, 320, 568);
            cairo_fill(cr.get());
        }
        cairo_surface_flush(surface.get());
        benchmark::DoNotOptimize(surface.get());
    }
}

// A Pango context on a font map of its own over the fonts of `fontsConf`, and the app's text face.
struct BarePangoText {
    explicit BarePangoText(const char* fontsConf) : config(FcConfigCreate()) {
        FcConfigParseAndLoad(config.get(), reinterpret_cast<const FcChar8*>(fontsConf), FcTrue);
        FcConfigBuildFonts(config.get());
        fontMap.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap.get()), config.get());
        context.reset(pango_font_map_create_context(fontMap.get()));
        description.reset(pango_font_description_from_string("Noto Sans CJK SC"));
    }
    ns::UniqueHandle<FcConfig, FcConfigDestroy> config;
    ns::UniqueHandle<PangoFontMap, g_object_unref> fontMap;
    ns::UniqueHandle<PangoContext, g_object_unref> context;
    ns::UniqueHandle<PangoFontDescription, pango_font_description_free> description;
};

}  // namespace bench_support
