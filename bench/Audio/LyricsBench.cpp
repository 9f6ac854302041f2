// Lyrics: parsing and sorting a 400-line lyric file beside a bare split of the same text at its line ends and
// brackets (goal: at most 3 times the split), and the player bar's follow step, which runs ten times a second
// while a track plays, beside the strip's own reload and selection that the step wraps (goal: under 50 µs).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Audio/LRCLyrics.h"
#include "Audio/PlayerViewController.h"
#include "Foundation/Bundle.h"
#include "Render/RenderSettings.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/Window.h"

namespace {

constexpr int kLines = 400;

// A lyric file as a server sends one: title tags, then lines a few seconds apart, some sharing a text, in
// an order that is not quite the playing order.
const std::string& lyricText() {
    static const std::string text = [] {
        std::vector<int> seconds(kLines);
        for (int i = 0; i < kLines; ++i) seconds[static_cast<std::size_t>(i)] = i * 3;
        std::mt19937 random(400);
        for (int i = 0; i + 1 < kLines; i += 7)
            std::swap(seconds[static_cast<std::size_t>(i)], seconds[static_cast<std::size_t>(i) + 1]);
        std::string lines = "[ti:山间的小路]\n[ar:阿木]\n[al:民歌]\n";
        char tag[32];
        for (int i = 0; i < kLines; ++i) {
            const int s = seconds[static_cast<std::size_t>(i)];
            std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", s / 60, s % 60,
                          static_cast<int>(random() % 100));
            lines += tag;
            lines += "山间的小路弯又长，小路通向我的家 " + std::to_string(i % 50) + "\r\n";
        }
        return lines;
    }();
    return text;
}

void BM_BareSplit(benchmark::State& state) {
    const std::string_view text = lyricText();
    for (auto _ : state) {
        std::vector<std::string> pieces;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = text.substr(start, end - start);
            start = end + 1;
            std::size_t from = 0;
            while (true) {
                const std::size_t bracket = line.find(']', from);
                pieces.emplace_back(
                    line.substr(from, bracket == std::string_view::npos ? line.npos : bracket - from));
                if (bracket == std::string_view::npos) break;
                from = bracket + 1;
            }
        }
        benchmark::DoNotOptimize(pieces.data());
    }
}
BENCHMARK(BM_BareSplit);

void BM_ParseAndSort(benchmark::State& state) {
    const std::string_view text = lyricText();
    std::size_t keys = 0;
    for (auto _ : state) {
        const LRCLyrics lyrics = LRCLyrics::parse(text);
        keys = lyrics.timeArray.size();
        benchmark::DoNotOptimize(lyrics.timeArray.data());
    }
    if (keys != static_cast<std::size_t>(kLines)) state.SkipWithError("not every line was parsed");
}
BENCHMARK(BM_ParseAndSort);

// The bar with its strip showing the 400 lines, in a window as on the music page.
struct Strip {
    Strip() {
        ns::Bundle::setMainBundlePath(DQ_BUNDLE_DIR);
        ui::render::setFontConfigPath(DQ_FONTS_CONF_FILE);
        ui::testing::installRunLoopHooks();
        window = ui::Window::create(ui::Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
        bar = std::make_shared<PlayerViewController>();
        bar->view()->setFrame({0, 294, 320, 274});
        window->addSubview(bar->view());
        bar->updateLRC(lyricText());
    }
    ~Strip() { bar->stop(); }
    ui::WindowPtr window;
    std::shared_ptr<PlayerViewController> bar;
};

void BM_StripReloadAndSelect(benchmark::State& state) {
    Strip strip;
    auto table = strip.bar->LRCTableView();
    long row = 0;
    for (auto _ : state) {
        row = (row + 1) % kLines;
        table->reloadData();
        table->selectRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0), true,
                                    ui::UITableViewScrollPositionMiddle);
    }
}
BENCHMARK(BM_StripReloadAndSelect)->Unit(benchmark::kMicrosecond);

void BM_FollowStep(benchmark::State& state) {
    Strip strip;
    long second = 0;
    for (auto _ : state) {
        second = (second + 3) % (kLines * 3);
        strip.bar->displaySondWord(second);
    }
    if (strip.bar->curreLRCLineNumber() >= static_cast<std::uint32_t>(kLines))
        state.SkipWithError("no row followed");
}
BENCHMARK(BM_FollowStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
