// The favourites row's display information, worked out ahead for every row on the data source's queue: our
// whole step (the width count, the first 26 characters of a long title, the measure, the record) for a short
// and a long title, beside the bare measure of the same text it wraps. Caches are purged each time: a list
// lays out each item once.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Foundation/TextHelpers.h"
#include "Model/NewsAbstract.h"
#include "Render/Font.h"
#include "Render/RenderSettings.h"
#include "Render/StringDrawing.h"
#include "Unreached/FavoriteNewsCell.h"

namespace {

const std::string kShortTitle = "马头琴的传说";
const std::string kLongTitle = "长调民歌的唱法与它的历史，从古老的牧歌到今天的舞台，一位老歌手的讲述与示范";

AbstractPtr itemTitled(const std::string& title) {
    auto item = std::make_shared<NewsAbstract>();
    item->setTitle(title);
    auto favorite = std::make_shared<FavoriteAbstract>();
    favorite->setAbstract(item);
    return std::make_shared<FavoriteNewsItem>(favorite);
}

void displayInfo(benchmark::State& state, const std::string& title) {
    ui::render::setFontConfigPath(DQ_FONTS_CONF_FILE);
    const AbstractPtr item = itemTitled(title);
    for (auto _ : state) {
        state.PauseTiming();
        ui::render::purgeTextCaches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(FavoriteNewsCell::cellDisplayInfoWithAbstract(item));
    }
}

// The raw call: the measure of the text the row measures (the first 26 characters of a long title).
void bareMeasure(benchmark::State& state, const std::string& title) {
    ui::render::setFontConfigPath(DQ_FONTS_CONF_FILE);
    const std::string measured = ns::substringToIndex(title, 26);
    const ui::FontPtr font = ui::Font::systemFontOfSize(17);
    for (auto _ : state) {
        state.PauseTiming();
        ui::render::purgeTextCaches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ui::sizeWithFont(measured, font, ui::Size{280, 100000}));
    }
}

void BM_FavoriteRowShortTitle(benchmark::State& state) {
    displayInfo(state, kShortTitle);
}
BENCHMARK(BM_FavoriteRowShortTitle);
void BM_BareMeasureShortTitle(benchmark::State& state) {
    bareMeasure(state, kShortTitle);
}
BENCHMARK(BM_BareMeasureShortTitle);
void BM_FavoriteRowLongTitle(benchmark::State& state) {
    displayInfo(state, kLongTitle);
}
BENCHMARK(BM_FavoriteRowLongTitle);
void BM_BareMeasureLongTitle(benchmark::State& state) {
    bareMeasure(state, kLongTitle);
}
BENCHMARK(BM_BareMeasureLongTitle);

}  // namespace

BENCHMARK_MAIN();
