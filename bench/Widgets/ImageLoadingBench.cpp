// A 640 x 360 JPEG into an image view through the app's image loading, the picture in the disk folder but not
// in memory (read, decoded and kept in memory on the spot), beside a bare gdk-pixbuf read and decode of the
// same file: the goal is at most 1.3 times the bare decode. And the same load when the picture is in memory:
// the goal is under 5 microseconds.
//
// The app decodes a JPEG with libjpeg-turbo straight into the bitmap's pixels, so the bare libjpeg-turbo read
// and decode of the file into the same pixel layout is reported as well: the app's figure beside it is its
// overhead over the library it now calls.

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "Core/CoreDunMar.h"
#include "Core/CoreRegistration.h"
#include "Core/ImageSetting.h"
#include "Core/Platform.h"
#include "Core/PlatformManager.h"
#include "Foundation/Sandbox.h"
#include "Foundation/UniqueHandle.h"
#include "Render/GraphicsContext.h"
#include "Render/ImageDrawing.h"
#include "UIKit/ImageCache.h"
#include "UIKit/ImageView.h"
#include "UIKit/UIKitTesting.h"
#include "Widgets/UIImageViewNewsSetting.h"
#include "Widgets/WidgetsRegistration.h"

namespace {

constexpr const char* kURL = "http://127.0.0.1:8765/pictures/focus-1.jpg";

// A photo-like picture: smooth gradients with some detail, so the JPEG is neither trivial nor noise.
ns::Data photoJPEG() {
    ui::GraphicsBeginImageContext({640, 360}, true, 1);
    auto context = ui::GraphicsGetCurrentContext();
    for (int band = 0; band < 36; ++band) {
        for (int column = 0; column < 64; ++column) {
            const double r = 0.5 + 0.5 * std::sin(band * 0.3 + column * 0.1);
            const double g = 0.5 + 0.5 * std::cos(column * 0.17);
            const double b = 0.5 + 0.5 * std::sin(band * 0.21 - column * 0.05);
            context->setFillColor(ui::Color(r, g, b));
            context->fillRect({column * 10.0, band * 10.0, 10, 10});
        }
    }
    auto image = ui::GraphicsGetImageFromCurrentImageContext();
    ui::GraphicsEndImageContext();
    return *image->JPEGRepresentation(0.85);
}

struct Setup {
    Setup() {
        char folder[] = "/tmp/dq-image-bench-XXXXXX";
        home = mkdtemp(folder);
        ns::setHomeDirectory(home);
        ui::testing::installRunLoopHooks();
        // The core's managers and the widgets' image loading, as the app registers them at launch.
        registerCore();
        registerWidgets();
        auto core = CoreDunMar::sharedCore();
        auto setting = std::make_shared<ImageSetting>();
        setting->setCanDownloadImages(true);
        auto record = std::make_shared<Platform>();
        record->setImageSetting(setting);
        core->platformManager()->setPlatform(record);
        auto& cache = ui::ImageCache::sharedImageCache();
        cache.setDiskCachePath(home + "/images");
        jpeg = photoJPEG();
        cache.storeImage(ui::Image::imageWithData(jpeg), jpeg, kURL, true);
        cache.waitForDiskWork();
        path = cache.cachePathForKey(kURL);
        view = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 320, 184});
        placeholder = ui::Image::solidColorImage(ui::Color::grayColor(), {32, 18}, 1);
    }
    std::string home;
    ns::Data jpeg;
    std::string path;
    std::shared_ptr<ui::ImageView> view;
    ui::ImagePtr placeholder;
};

Setup& setup() {
    static Setup* once = new Setup();
    return *once;
}

void BM_ImageViewLoadFromDisk(benchmark::State& state) {
    Setup& s = setup();
    auto& cache = ui::ImageCache::sharedImageCache();
    for (auto _ : state) {
        cache.removeImageForKey(kURL, false);  // memory miss; the file stays
        UIImageViewNewsSetting::setImageWithUrl(s.view, std::string(kURL), s.placeholder);
        if (!s.view->image() || s.view->image() == s.placeholder) state.SkipWithError("not loaded from disk");
    }
}
BENCHMARK(BM_ImageViewLoadFromDisk)->Unit(benchmark::kMicrosecond);

// The raw calls underneath: the same file read and decoded by gdk-pixbuf alone.
void BM_BareGdkPixbufDecode(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        std::ifstream in(s.path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const ns::UniqueHandle<GdkPixbufLoader, g_object_unref> loader(
            gdk_pixbuf_loader_new_with_type("jpeg", nullptr));
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                nullptr);
        gdk_pixbuf_loader_close(loader.get(), nullptr);
        GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
        if (!pixbuf || gdk_pixbuf_get_width(pixbuf) != 640) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(pixbuf);
    }
}
BENCHMARK(BM_BareGdkPixbufDecode)->Unit(benchmark::kMicrosecond);

// The same file read in one piece and decoded by libjpeg-turbo alone into 32-bit BGRA rows (the bench's JPEG
// is well formed, so libjpeg's default error handling never fires).
void BM_BareLibjpegDecode(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        std::ifstream in(s.path, std::ios::binary | std::ios::ate);
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        auto pixels = std::make_unique_for_overwrite<unsigned char[]>(std::size_t(info.output_width) *
                                                                      info.output_height * 4);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.get() + std::size_t(info.output_scanline) * info.output_width * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        if (info.output_width != 640) state.SkipWithError("not decoded");
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(BM_BareLibjpegDecode)->Unit(benchmark::kMicrosecond);

void BM_ImageViewLoadFromMemory(benchmark::State& state) {
    Setup& s = setup();
    UIImageViewNewsSetting::setImageWithUrl(s.view, std::string(kURL), s.placeholder);
    for (auto _ : state) {
        UIImageViewNewsSetting::setImageWithUrl(s.view, std::string(kURL), s.placeholder);
        benchmark::DoNotOptimize(s.view->image());
    }
}
BENCHMARK(BM_ImageViewLoadFromMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
