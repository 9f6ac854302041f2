// One drag step of a list with the pull-to-refresh band in view: a table of 200 text rows in a 320 x 568
// window, held pulled down by the finger, moves by a few points; the band hears the offset, lays out and the
// window is drawn at scale 2 — beside the same step of the same list without the band. The goal is under
// 4 ms a step.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Foundation/Bundle.h"
#include "Render/RenderSettings.h"
#include "UIKit/Label.h"
#include "UIKit/TableView.h"
#include "UIKit/TableViewCell.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/Window.h"
#include "Widgets/HXRefreshControl.h"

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

void dragStep(benchmark::State& state, bool withBand) {
    ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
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
    HXRefreshControlPtr band;
    if (withBand) band = HXRefreshControl::refreshControlWithAttachedView(table, HXRefreshControlStyleArrow);

    // The finger holds the list pulled down, short of the trigger, and moves a few points each step.
    table->beginTracking();
    table->dragBegan(ui::Point{0, 20});
    bool further = false;
    for (auto _ : state) {
        further = !further;
        table->dragChanged(ui::Point{0, further ? 47.0 : 40.0});
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(ui::snapshot(*window));
    }
    if (withBand && band->status() != HXRefreshControlStatusPulling)
        state.SkipWithError("the band is not pulled");
    table->endTracking();
    table->dragEnded(ui::Point{0, 0});
    if (band) band->removeObserver();
    window->setHidden(true);
}

void BM_DragStepWithRefreshBand(benchmark::State& state) {
    dragStep(state, true);
}
BENCHMARK(BM_DragStepWithRefreshBand)->Unit(benchmark::kMillisecond);

// The same step of the same list without the band.
void BM_DragStepWithoutBand(benchmark::State& state) {
    dragStep(state, false);
}
BENCHMARK(BM_DragStepWithoutBand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
