// Measuring a two-line Chinese title at a list row's width: our measuring cold (nothing cached) and warm (the
// repeat a table's height pass makes), beside the bare Pango layout it wraps. And a title of 100,000
// characters: kept to two lines (a list row) and with every line (a row that grows with its text), beside the
// bare layout of the whole text.

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <string>

#include "Foundation/UniqueHandle.h"
#include "Render/Font.h"
#include "Render/RenderSettings.h"
#include "Render/StringDrawing.h"
#include "support/BareBaselines.h"

namespace {

const char* const kTitle = "今日推荐：一篇关于传统节日习俗的双语文章，附对话练习";
constexpr double kWidth = 280;
constexpr double kSize = 17;

void BM_MeasureTitleCold(benchmark::State& state) {
    ui::render::setFontConfigPath(DQ_FONTS_CONF_FILE);
    ui::FontPtr font = ui::Font::systemFontOfSize(kSize);
    for (auto _ : state) {
        state.PauseTiming();
        ui::render::purgeTextCaches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ui::sizeWithFont(kTitle, font, ui::Size{kWidth, 0}));
    }
}
BENCHMARK(BM_MeasureTitleCold);

void BM_MeasureTitleWarm(benchmark::State& state) {
    ui::render::setFontConfigPath(DQ_FONTS_CONF_FILE);
    ui::FontPtr font = ui::Font::systemFontOfSize(kSize);
    ui::sizeWithFont(kTitle, font, ui::Size{kWidth, 0});
    for (auto _ : state) benchmark::DoNotOptimize(ui::sizeWithFont(kTitle, font, ui::Size{kWidth, 0}));
}
BENCHMARK(BM_MeasureTitleWarm);

const std::string& longTitle() {
    static const std::string text = [] {
        std::string made;
        for (int i = 0; i < 100000; ++i) made += i % 10 == 9 ? "，" : "长";
        return made;
    }();
    return text;
}

void measureLongTitleCold(benchmark::State& state, double lines) {
    ui::render::setFontConfigPath(DQ_FONTS_CONF_FILE);
    ui::FontPtr font = ui::Font::systemFontOfSize(kSize);
    const ui::Size room{kWidth, lines * font->lineHeight()};
    for (auto _ : state) {
        state.PauseTiming();
        ui::render::purgeTextCaches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ui::sizeWithFont(longTitle(), font, room, ui::NSLineBreakByTruncatingTail));
    }
}

void BM_MeasureLongTitleTwoLinesCold(benchmark::State& state) {
    measureLongTitleCold(state, 2);
}
BENCHMARK(BM_MeasureLongTitleTwoLinesCold)->Unit(benchmark::kMillisecond);

void BM_MeasureLongTitleEveryLineCold(benchmark::State& state) {
    measureLongTitleCold(state, 0);
}
BENCHMARK(BM_MeasureLongTitleEveryLineCold)->Unit(benchmark::kMillisecond);

// The raw call: a fresh layout on a context of a font map over the same fonts.conf, wrapped at the width (and
// with `lines`, ellipsized at that many lines).
void pangoLayoutBare(benchmark::State& state, const std::string& text, double lines) {
    const bench_support::BarePangoText pango(DQ_FONTS_CONF_FILE);
    PangoContext* context = pango.context.get();
    PangoFontDescription* description = pango.description.get();
    pango_font_description_set_absolute_size(description, kSize * PANGO_SCALE);
    for (auto _ : state) {
        const ns::UniqueHandle<PangoLayout, g_object_unref> layout(pango_layout_new(context));
        pango_layout_set_font_description(layout.get(), description);
        pango_layout_set_text(layout.get(), text.data(), int(text.size()));
        pango_layout_set_width(layout.get(), int(kWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        if (lines > 0) {
            pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
            pango_layout_set_height(layout.get(), int(lines * 1.5 * kSize * PANGO_SCALE));
        }
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        benchmark::DoNotOptimize(logical);
    }
}

void BM_PangoLayoutBare(benchmark::State& state) {
    pangoLayoutBare(state, kTitle, 0);
}
BENCHMARK(BM_PangoLayoutBare);

void BM_PangoLayoutLongTitleTwoLinesBare(benchmark::State& state) {
    pangoLayoutBare(state, longTitle(), 2);
}
BENCHMARK(BM_PangoLayoutLongTitleTwoLinesBare)->Unit(benchmark::kMillisecond);

void BM_PangoLayoutLongTitleEveryLineBare(benchmark::State& state) {
    pangoLayoutBare(state, longTitle(), 0);
}
BENCHMARK(BM_PangoLayoutLongTitleEveryLineBare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
