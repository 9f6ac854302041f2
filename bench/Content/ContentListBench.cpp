// The recommendation list scrolled through 200 mixed rows (text, picture, card and song rows, pictures in the
// image cache): one step moves the table a few points, places the rows that come into view and draws the
// window at scale 2. The worst and the median step are reported beside a bare Cairo fill of the same surface,
// with the worst step on the thread's processor time and the pages the steps touched for the first time (a
// busy machine stretches the clock; a new page costs a fault). Between steps main is idle, as between a
// phone's frames: the table prepares the next row there (its cell asked, laid out and drawn) and the cards'
// like look-ups answer; that idle work is not part of a step and is reported apart (worst_idle_ms). And the
// layout of a page of 20 rows as the data source makes it (texts measured cold, the read state looked up),
// beside bare Pango measuring of the same texts at the same widths.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Content/ContentRegistration.h"
#include "Content/HXTableView.h"
#include "Content/NewsBaseCell.h"
#include "Core/CoreDunMar.h"
#include "Core/CoreRegistration.h"
#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Sandbox.h"
#include "Foundation/UniqueHandle.h"
#include "Model/AccountIdentity.h"
#include "Model/DailyRecommandAbstract.h"
#include "Model/ModelRegistration.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/NewsDataSource.h"
#include "Model/SubjectAbstract.h"
#include "Render/Image.h"
#include "Render/RenderSettings.h"
#include "UIKit/ImageCache.h"
#include "UIKit/ImageDownloader.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/Window.h"
#include "Widgets/RemoteImageLoader.h"
#include "Widgets/WidgetsRegistration.h"
#include "support/BareBaselines.h"

namespace {

constexpr double kScale = 2;
constexpr int kRows = 200;

const char* const kTitles[] = {
    "社区图书馆今日开放，市民可凭身份证免费借阅各类图书", "本地中学举办读书节", "清晨的集市",
    "一分钟看懂民族乐器：从制作到演奏的完整过程",         "山间的小路",         "Saimu loyi gu",
};

std::string pictureUrl(int i) {
    return "http://127.0.0.1:1/media/pic/photo-" + std::to_string(i % 12) + ".jpg";
}

// A sandbox of its own, the bundle's database, the fonts pinned, and the pictures in the image cache.
void setUpProcess() {
    static bool done = false;
    if (done) return;
    done = true;
    char folder[] = "/tmp/content-bench-XXXXXX";
    ns::setHomeDirectory(mkdtemp(folder));
    ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
    ui::render::setFontConfigPath(DQ_FONTS_CONF_FILE);
    ui::render::setScreenScale(kScale);
    ui::testing::installRunLoopHooks();
    registerCore();
    registerModel();
    registerWidgets();
    registerContent();
    AccountIdentity::uidProvider().install([] { return std::string(); });
    CoreDunMar::sharedCore();
    RemoteImageLoader::install();
    NewsBaseCell::registerCellClasses();
    auto& cache = ui::ImageDownloader::sharedDownloader().imageCache();
    for (int i = 0; i < 12; ++i)
        cache.storeImage(
            ui::Image::solidColorImage(ui::Color(0.2 + 0.05 * i, 0.5, 0.7, 1), {320, 200}, kScale),
            ui::ImageDownloader::keyForURL(pictureUrl(i)).value_or(""), false);
}

std::vector<AbstractPtr> mixedRows(int count) {
    std::vector<AbstractPtr> rows;
    for (int i = 0; i < count; ++i) {
        AbstractPtr item;
        switch (i % 5) {
            case 0:
                item = std::make_shared<MusicAbstract>();
                break;
            case 1:
                item = std::make_shared<DailyRecommandAbstract>();
                break;
            case 2:
                item = std::make_shared<SubjectAbstract>();
                break;
            default:
                item = std::make_shared<NewsAbstract>();
                break;
        }
        item->setAbstractId(std::to_string(50000 + i));
        item->setTitle(std::string(kTitles[i % 6]));
        item->setContent(
            std::string("这是一段示例正文，讲述了一个平凡而温暖的故事，记录了当地人的日常生活。"));
        item->setSource(std::string("本地新闻网"));
        // Every fourth article comes without a picture: a text row.
        if (i % 5 != 4 || i % 4 != 0) {
            item->setImageUrl(pictureUrl(i));
            item->setHasVideo(true);
        }
        rows.push_back(item);
    }
    return rows;
}

// What a thread used so far: processor time, page faults and the times it was preempted.
struct Usage {
    double cpuMs = 0;
    long minorFaults = 0;
    long preempted = 0;
    static Usage now() {
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return {cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, usage.ru_minflt, usage.ru_nivcsw};
    }
    Usage operator-(const Usage& o) const {
        return {cpuMs - o.cpuMs, minorFaults - o.minorFaults, preempted - o.preempted};
    }
};

// One step's account: its time on the clock and on the processor, and what happened in it.
struct Step {
    double ms = 0;
    double idleMs = 0;  // the idle work after it
    Usage used;
    int rowsEntered = 0;
    int cellsMade = 0;  // cells shown for the first time
};

class RowHeights : public ui::TableViewDelegate, public ui::TableViewRowHeightDelegate {
public:
    explicit RowHeights(DataSourcePtr source) : source_(std::move(source)) {}
    double tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        return source_->heightForRowAtIndexPath(path, table);
    }

private:
    DataSourcePtr source_;
};

void BM_RecommendListScrollStep(benchmark::State& state) {
    setUpProcess();
    ns::testing::ManualClockScope clock;
    auto window = ui::Window::create(ui::Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto table = std::make_shared<HXTableView>(ui::Rect(0, 0, 320, 568), ui::UITableViewStylePlain);
    table->setSeparatorStyle(0);
    auto source = std::make_shared<NewsDataSource>();
    auto heights = std::make_shared<RowHeights>(source);
    source->setTableView(table);
    table->setDataSource(source);
    table->setDelegate(heights);
    window->addSubview(table);
    bool ready = false;
    source->updateDataArray(mixedRows(kRows), [&] {
        table->reloadData();
        ready = true;
    });
    ns::testing::spinUntil([&] { return ready; }, 60);
    const double maximum = table->maximumContentOffset().y;
    double y = 0;
    std::vector<double> steps;
    std::vector<Step> record;
    std::set<ui::IndexPath> rowsShown;
    std::set<const ui::TableViewCell*> cellsSeen;
    for (auto _ : state) {
        const Usage before = Usage::now();
        const auto start = std::chrono::steady_clock::now();
        y += 7;
        if (y > maximum) y = 0;
        table->setContentOffset(ui::Point{0, y});
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(ui::snapshot(*window));
        Step step;
        step.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        step.used = Usage::now() - before;
        steps.push_back(step.ms);
        std::set<ui::IndexPath> rows;
        for (const auto& path : table->indexPathsForVisibleRows()) {
            rows.insert(path);
            step.rowsEntered += !rowsShown.count(path);
        }
        rowsShown = std::move(rows);
        for (const auto& cell : table->visibleCells()) step.cellsMade += cellsSeen.insert(cell.get()).second;
        // Main's idle time: the next row prepared, the cards' like look-ups answered. Not part of the step.
        state.PauseTiming();
        const auto idleStart = std::chrono::steady_clock::now();
        ns::testing::runUntilIdle();
        step.idleMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - idleStart).count();
        state.ResumeTiming();
        record.push_back(step);
    }
    if (!steps.empty()) {
        // The first step also draws the list for the first time (fonts and glyphs loaded, every row's
        // drawing made): shown apart, and beside the worst of the steps after it.
        state.counters["first_ms"] = steps.front();
        state.counters["worst_after_first_ms"] =
            steps.size() > 1 ? *std::max_element(steps.begin() + 1, steps.end()) : steps.front();
        // The same on the thread's processor time (a busy machine preempts the clock's steps) and the pages
        // touched for the first time (each a page fault, costly in a virtual machine).
        double worstCpu = 0, worstIdle = 0;
        long faults = 0;
        for (size_t i = 1; i < record.size(); ++i) {
            worstCpu = std::max(worstCpu, record[i].used.cpuMs);
            worstIdle = std::max(worstIdle, record[i].idleMs);
            faults += record[i].used.minorFaults;
        }
        state.counters["worst_cpu_after_first_ms"] = worstCpu;
        state.counters["worst_idle_ms"] = worstIdle;
        state.counters["faults_after_first"] = double(faults);
        std::sort(steps.begin(), steps.end());
        state.counters["worst_ms"] = steps.back();
        state.counters["median_ms"] = steps[steps.size() / 2];
        // DQ_BENCH_STEPS=1 lists the slowest steps (on the processor) and every later step that touched new
        // pages, with what happened in them.
        if (std::getenv("DQ_BENCH_STEPS")) {
            std::vector<size_t> order(record.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::sort(order.begin(), order.end(),
                      [&](size_t a, size_t b) { return record[a].used.cpuMs > record[b].used.cpuMs; });
            for (size_t k = 0; k < order.size(); ++k) {
                const Step& s = record[order[k]];
                if (k >= 10 && (order[k] == 0 || s.used.minorFaults == 0) && s.idleMs < 2) continue;
                std::fprintf(
                    stderr,
                    "step %zu: %.2f ms, processor %.2f ms, page faults %ld, preempted %ld, rows in %d, "
                    "cells new to view %d, idle after %.2f ms\n",
                    order[k], s.ms, s.used.cpuMs, s.used.minorFaults, s.used.preempted, s.rowsEntered,
                    s.cellsMade, s.idleMs);
            }
        }
    }
    state.counters["rows"] = static_cast<double>(table->numberOfRowsInSection(0));
    window->setHidden(true);
    table->setDataSource({});
    table->setDelegate({});
}
BENCHMARK(BM_RecommendListScrollStep)->Unit(benchmark::kMillisecond)->Iterations(2000);

// The raw call underneath: one fill of a surface of the window's pixels.
void BM_CairoFillSameSurface(benchmark::State& state) {
    bench_support::bareCairoFillOfWindow(state, kScale);
}
BENCHMARK(BM_CairoFillSameSurface)->Unit(benchmark::kMillisecond);

// A page of 20 laid out as on the data source's queue: every text measured cold (a new page brings new
// texts), the read state looked up.
void BM_RowLayoutPageOf20(benchmark::State& state) {
    setUpProcess();
    ns::testing::ManualClockScope clock;
    auto source = std::make_shared<NewsDataSource>();
    const auto page = mixedRows(20);
    for (auto _ : state) {
        state.PauseTiming();
        ui::render::purgeTextCaches();
        state.ResumeTiming();
        benchmark::DoNotOptimize(source->cellDisplayInfosFromAbstractArray(page));
    }
}
BENCHMARK(BM_RowLayoutPageOf20)->Unit(benchmark::kMicrosecond);

// The raw call: bare Pango layouts of the same texts at the same widths and sizes as the rows measure them
// (title, content and the one-line sample of each capped text), each a fresh layout.
void BM_PangoMeasureSameTexts(benchmark::State& state) {
    struct Measure {
        std::string text;
        double width;
        double size;
    };
    std::vector<Measure> measures;
    for (const auto& item : mixedRows(20)) {
        const std::string title = item->title().value_or("");
        const std::string content = item->content().value_or("");
        if (std::dynamic_pointer_cast<MusicAbstract>(item)) {
            measures.push_back({title, 320, 17});
        } else if (item->isRecommand() || std::dynamic_pointer_cast<SubjectAbstract>(item)) {
            measures.push_back({content, 272, 17});
            measures.push_back({"一行", 272, 17});
        } else {
            measures.push_back({title, 292, 17});
            measures.push_back({"一行", 292, 17});
        }
    }
    const bench_support::BarePangoText pango(DQ_FONTS_CONF_FILE);
    PangoContext* context = pango.context.get();
    PangoFontDescription* description = pango.description.get();
    for (auto _ : state) {
        for (const Measure& m : measures) {
            pango_font_description_set_absolute_size(description, m.size * PANGO_SCALE);
            const ns::UniqueHandle<PangoLayout, g_object_unref> layout(pango_layout_new(context));
            pango_layout_set_font_description(layout.get(), description);
            pango_layout_set_text(layout.get(), m.text.data(), int(m.text.size()));
            pango_layout_set_width(layout.get(), int(m.width * PANGO_SCALE));
            pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
            PangoRectangle logical;
            pango_layout_get_extents(layout.get(), nullptr, &logical);
            benchmark::DoNotOptimize(logical);
        }
    }
}
BENCHMARK(BM_PangoMeasureSameTexts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
