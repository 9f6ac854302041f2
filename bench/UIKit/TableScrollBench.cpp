// One scroll step of a list: a table of 200 text rows in a 320 x 568 window moves by a few points, lays out
// the rows that come into view (reusing the cells that left) and the window is drawn at scale 2 — beside a
// bare Cairo fill of a surface of the same size, the least any frame costs. The goal is under 4 ms a step.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "Foundation/UniqueHandle.h"
#include "Render/RenderSettings.h"
#include "UIKit/Label.h"
#include "UIKit/TableView.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/Window.h"
#include "support/BareBaselines.h"

namespace {

constexpr long kRows = 200;
constexpr double kScale = 2;

class TextRows : public ui::TableViewDataSource {
public:
    long tableViewNumberOfRowsInSection(ui::TableView&, long) override { return kRows; }
    ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                        const ui::IndexPath& path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) cell = ui::TableViewCell::create(ui::UITableViewCellStyleDefault, "Row");
        cell->textLabel()->setText("第 " + std::to_string(path.row) + " 行：一条新闻的标题");
        return cell;
    }
};

void BM_TableScrollStep(benchmark::State& state) {
    ui::render::setFontConfigPath(DQ_FONTS_CONF_FILE);
    ui::render::setScreenScale(kScale);
    ui::testing::installRunLoopHooks();
    auto window = ui::Window::create(ui::Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto table = ui::TableView::create(ui::Rect(0, 0, 320, 568));
    auto rows = std::make_shared<TextRows>();
    table->setDataSource(rows);
    window->addSubview(table);
    table->reloadData();
    const double maximum = table->maximumContentOffset().y;
    double y = 0;
    for (auto _ : state) {
        y += 7;
        if (y > maximum) y = 0;
        table->setContentOffset(ui::Point{0, y});
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(ui::snapshot(*window));
    }
    window->setHidden(true);
}
BENCHMARK(BM_TableScrollStep)->Unit(benchmark::kMillisecond);

// The raw call underneath: one fill of a surface of the window's pixels.
void BM_CairoFillSameSurface(benchmark::State& state) {
    bench_support::bareCairoFillOfWindow(state, kScale);
}
BENCHMARK(BM_CairoFillSameSurface)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
