#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "Render/TextLayout.h"
#include "RenderTestSupport.h"

namespace {

using namespace ui;

std::string repeated(const std::string& unit, std::size_t times) {
    std::string text;
    text.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
}

// A sentence of words and ideographs, so lines break at words and between ideographs alike.
const std::string kSentence = "今日推荐 daily 传统节日习俗，bilingual 文章。";

class LongText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { render_test::pinFonts(); }
    void SetUp() override {
        render::purgeTextCaches();
        render::detail::setTextPieceHook([this](std::size_t bytes) { laidOut += bytes; });
    }
    void TearDown() override { render::detail::setTextPieceHook(nullptr); }

    FontPtr font = Font::systemFontOfSize(17);
    std::atomic<std::size_t> laidOut{0};
};

// Whatever the mode, a text with a line limit is laid out only as far as the kept lines reach, and shows what
// a text a little longer than those lines shows.
TEST_F(LongText, ALineLimitLaysOutOnlyWhatItCanShow) {
    const std::string huge = repeated(kSentence, 6000);  // 100,000 characters or so
    const std::string enough = repeated(kSentence, 40);  // laid out whole, and still more than two lines
    const double line = font->lineHeight();
    struct Case {
        const char* what;
        std::function<Size(const std::string&)> measure;
    };
    const Case cases[] = {
        {"two lines, tail",
         [&](auto& t) {
             return sizeWithFont(t, font, Size{280, 2 * line}, NSLineBreakByTruncatingTail);
         }},
        {"two lines, words",
         [&](auto& t) {
             return sizeWithFont(t, font, Size{280, 2 * line});
         }},
        {"three lines, characters",
         [&](auto& t) {
             return sizeWithFont(t, font, Size{280, 3 * line}, NSLineBreakByCharWrapping);
         }},
        {"two lines, head",
         [&](auto& t) {
             return sizeWithFont(t, font, Size{280, 2 * line}, NSLineBreakByTruncatingHead);
         }},
        {"two lines, middle",
         [&](auto& t) {
             return sizeWithFont(t, font, Size{280, 2 * line}, NSLineBreakByTruncatingMiddle);
         }},
        {"one line at a width",
         [&](auto& t) { return sizeWithFont(t, font, 280, NSLineBreakByTruncatingTail); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Size expected = c.measure(enough);
        laidOut = 0;
        EXPECT_EQ(c.measure(huge), expected);
        EXPECT_GT(laidOut.load(), 0u);
        EXPECT_LT(laidOut.load(), 20000u) << "of " << huge.size() << " bytes";
    }
}

// Without a line limit every line counts: the pieces add up to what the whole text measures.
TEST_F(LongText, WithoutALimitThePiecesAddUpToTheWhole) {
    const std::string paragraph = repeated(kSentence, 6);
    const std::string text = repeated(paragraph + "\n", 60);  // about 23 KB
    const Size oneWrapped = sizeWithFont(paragraph, font, Size{280, 0});
    const Size oneUnwrapped = sizeWithFont(paragraph, font, Size{0, 0});

    laidOut = 0;
    const Size wrapped = sizeWithFont(text, font, Size{280, 0});
    EXPECT_GT(laidOut.load(), 4096u) << "laid out in pieces";
    // Each paragraph as alone, and the empty line after the last break.
    EXPECT_DOUBLE_EQ(wrapped.height, 60 * oneWrapped.height + font->lineHeight());
    EXPECT_DOUBLE_EQ(wrapped.width, oneWrapped.width);

    const Size unwrapped = sizeWithFont(text, font, Size{0, 0});
    EXPECT_DOUBLE_EQ(unwrapped.height, 61 * font->lineHeight());
    EXPECT_NEAR(unwrapped.width, oneUnwrapped.width, 0.01);

    const std::string line = repeated(kSentence, 600);
    EXPECT_NEAR(sizeWithFont(line, font).width, 100 * sizeWithFont(repeated(kSentence, 6), font).width, 1)
        << "one long line: the pieces' widths add up";
}

// A thread measuring a long text lets the text lock go between pieces: held there, it keeps no one from
// drawing.
TEST_F(LongText, AThreadMeasuringALongTextDoesNotHoldOthersUp) {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool open = false;
    bool passed = false;
    std::thread::id worker;
    render::detail::setTextPieceHook([&](std::size_t) {
        std::unique_lock lock(mutex);
        if (std::this_thread::get_id() != worker || passed) return;
        held = true;
        changed.notify_all();
        // A bound, so that a lock kept across pieces fails the test rather than hanging it.
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
        passed = true;
    });
    const std::string body = repeated(kSentence, 6000);
    Size measured;
    std::thread thread;
    {
        std::lock_guard lock(mutex);
        thread = std::thread([&] { measured = sizeWithFont(body, font, Size{280, 0}); });
        worker = thread.get_id();
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return held; }));
    }
    // Mid-shape: this thread measures and draws text of its own.
    const Size title = sizeWithFont(kSentence, font, Size{280, 0});
    ImagePtr picture = render_test::drawImage(
        Size{300, 60}, 1, [&](GraphicsContext&) { drawInRect(kSentence, Rect(0, 0, 280, 60), font); });
    bool stillHeld;
    {
        std::lock_guard lock(mutex);
        stillHeld = !passed;
        open = true;
    }
    changed.notify_all();
    thread.join();
    EXPECT_TRUE(stillHeld) << "drawing had to wait for the measuring thread";
    EXPECT_GT(title.height, 0);
    EXPECT_TRUE(picture);
    EXPECT_GT(measured.height, 100 * font->lineHeight());
}

}  // namespace
