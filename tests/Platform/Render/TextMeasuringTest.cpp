/*
 * Checks the text measuring functions against the pinned font configuration: one-line sizes,
 * wrapping at a width, height limits that keep whole lines, truncation modes, carriage returns,
 * empty or null input, and measuring from several threads at once. Each test measures with the
 * fixture's 17-point font. Most expectations are written as multiples of font->lineHeight() or
 * relative to another measurement rather than as fixed pixel values, so they hold for whatever
 * exact metrics the pinned faces have.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Render/Font.h"
#include "Render/RenderSettings.h"
#include "Render/StringDrawing.h"
#include "RenderTestSupport.h"

namespace {

using namespace ui;

// 27 ideographs and a comma: two lines at 280 points in a 17-point font (sixteen to a line).
const std::string kLongTitle = "今日推荐：一篇关于传统节日习俗的双语文章，附对话练习";

class TextMeasuring : public ::testing::Test {
protected:
    // Runs once, before the first fixture of the suite is built, so the font member below and
    // every later measurement resolve faces through the pinned configuration.
    static void SetUpTestSuite() { render_test::pinFonts(); }
    FontPtr font = Font::fontWithName("HelveticaNeue", 17);
};

TEST_F(TextMeasuring, FontsMapPhoneNamesToBundledFaces) {
    // Comparing the pointers, not the names, proves the factory hands out one shared object for
    // this name and size.
    EXPECT_EQ(font, Font::systemFontOfSize(17)) << "the system font is HelveticaNeue, one object per size";
    EXPECT_EQ(font->fontName(), "HelveticaNeue");
    EXPECT_EQ(font->pointSize(), 17);
    EXPECT_GT(font->ascender(), 0);
    EXPECT_LT(font->descender(), 0);
    // The line height is exactly ascender minus descender, and the descender is negative, so both
    // parts add up: an ascender of 16 and a descender of -4 would give 20.
    EXPECT_DOUBLE_EQ(font->lineHeight(), font->ascender() - font->descender());
    EXPECT_GT(font->lineHeight(), 17);

    FontPtr bold = Font::boldSystemFontOfSize(17);
    EXPECT_EQ(bold->fontName(), "HelveticaNeue-Bold");
    // Differing widths for the same text show the bold name resolves to a face of its own rather
    // than falling back to the regular one.
    EXPECT_NE(sizeWithFont("Bold text", bold).width, sizeWithFont("Bold text", font).width);

    FontPtr unknown = Font::fontWithName("NoSuchFont", 17);
    // The requested name is kept as given even though no face matches it.
    EXPECT_EQ(unknown->fontName(), "NoSuchFont");
    EXPECT_EQ(sizeWithFont(kLongTitle, unknown), sizeWithFont(kLongTitle, font))
        << "unknown names get the regular face";
}

TEST_F(TextMeasuring, OneLineGrowsWithTheTextAndIgnoresLineBreaks) {
    Size two = sizeWithFont("中文", font);
    Size four = sizeWithFont("中文标题", font);
    EXPECT_GT(two.width, 0);
    // Four ideographs measure twice two within 0.01, so ideographs advance by the same width and
    // widths add up without kerning between them.
    EXPECT_NEAR(four.width, 2 * two.width, 0.01);
    EXPECT_DOUBLE_EQ(four.height, font->lineHeight());
    // Without a width the newline breaks nothing and adds no width, so the result equals the four
    // ideographs run together.
    EXPECT_EQ(sizeWithFont("中文\n标题", font), four);
    EXPECT_EQ(sizeWithFont(kLongTitle, font).height, font->lineHeight()) << "no wrapping without a width";
}

TEST_F(TextMeasuring, LongChineseTitleWrapsIntoTwoLinesAt280) {
    // A height of 0 means no height limit; only the 280-point width constrains the layout.
    Size size = sizeWithFont(kLongTitle, font, Size{280, 0});
    EXPECT_DOUBLE_EQ(size.height, 2 * font->lineHeight());
    EXPECT_LE(size.width, 280);
    // The lower bound leaves 17 points of slack, about one ideograph at this size, so the line
    // must be filled up to the last glyph that fits.
    EXPECT_GT(size.width, 280 - 17) << "the first line is full up to the last ideograph that fits";
    // With line-fragment-origin drawing the bounding rect starts at the origin and has exactly the
    // measured size.
    EXPECT_EQ(boundingRect(kLongTitle, Size{280, 0}, NSStringDrawingUsesLineFragmentOrigin, font),
              Rect(PointZero, size));
}

TEST_F(TextMeasuring, UnboundedHeightsKeepEveryLine) {
    Size reference = sizeWithFont(kLongTitle, font, Size{100, 0});
    // At 100 points the title needs more than three lines, so a limit that dropped lines would
    // show as a smaller height.
    EXPECT_GT(reference.height, 3 * font->lineHeight());
    // Zero, a huge value, the largest float and a negative height all count as no limit and give
    // the same size as the reference.
    for (double height : {0.0, 1e6, 3.4028234663852886e38, -5.0}) {
        EXPECT_EQ(sizeWithFont(kLongTitle, font, Size{100, height}), reference) << "height " << height;
    }
}

TEST_F(TextMeasuring, ConstrainedHeightKeepsWholeLinesOnly) {
    double line = font->lineHeight();
    double allLines = sizeWithFont(kLongTitle, font, Size{100, 0}).height / line;
    ASSERT_GT(allLines, 3);
    struct Case {
        double height;
        double lines;
    };
    // Traced cases: 2.5 lines keeps 2; exactly 2 lines keeps 2; 0.5 points short of 2 keeps only
    // 1; half a line still keeps 1, so at least one line survives; 100 lines keeps every line
    // there is.
    for (Case c : {Case{2.5 * line, 2}, Case{2 * line, 2}, Case{2 * line - 0.5, 1}, Case{0.5 * line, 1},
                   Case{100 * line, allLines}}) {
        Size size = sizeWithFont(kLongTitle, font, Size{100, c.height});
        EXPECT_DOUBLE_EQ(size.height, c.lines * line) << "height " << c.height;
        EXPECT_LE(size.width, 100);
    }
}

TEST_F(TextMeasuring, TruncationChangesTheLastLineWidthNotTheHeight) {
    double line = font->lineHeight();
    // A height of exactly one line at 280 points keeps only the first of the two wrapped lines.
    Size wrapped = sizeWithFont(kLongTitle, font, Size{280, line});
    // The overload with a bare width measures a single line and does not wrap.
    Size oneLine = sizeWithFont(kLongTitle, font, 280, NSLineBreakByWordWrapping);
    for (LineBreakMode mode :
         {NSLineBreakByTruncatingTail, NSLineBreakByTruncatingHead, NSLineBreakByTruncatingMiddle}) {
        Size truncated = sizeWithFont(kLongTitle, font, Size{280, line}, mode);
        EXPECT_DOUBLE_EQ(truncated.height, wrapped.height) << "mode " << mode;
        EXPECT_LE(truncated.width, 280);
        // The truncated line swaps glyphs for an ellipsis, so its width differs from the plain
        // cut-off first line while its height does not.
        EXPECT_NE(truncated.width, wrapped.width) << "the ellipsis changes the line, mode " << mode;
        // The one-line overload with the same mode gives the same size as the two-dimensional form
        // limited to one line.
        EXPECT_EQ(sizeWithFont(kLongTitle, font, 280, mode), truncated) << "the one-line form, mode " << mode;
    }
    EXPECT_DOUBLE_EQ(oneLine.width, 280) << "a one-line text wider than the width is clipped to it";

    // Two lines kept of six: the second line ends in the ellipsis, the height is still two lines.
    Size twoLines = sizeWithFont(kLongTitle, font, Size{100, 2 * line}, NSLineBreakByTruncatingTail);
    EXPECT_DOUBLE_EQ(twoLines.height, 2 * line);
    // Nothing left over: nothing to truncate.
    EXPECT_EQ(sizeWithFont("短标题", font, Size{280, line}, NSLineBreakByTruncatingTail),
              sizeWithFont("短标题", font));
}

TEST_F(TextMeasuring, CharWrappingBreaksInsideWords) {
    const std::string text = "internationalization localization";
    Size words = sizeWithFont(text, font, Size{150, 0}, NSLineBreakByWordWrapping);
    // Both layouts use the same 150-point width and no height limit, so only the break rule
    // differs.
    Size chars = sizeWithFont(text, font, Size{150, 0}, NSLineBreakByCharWrapping);
    EXPECT_LE(chars.width, 150);
    // Char wrapping breaks at any glyph, so its first line is at least as wide as the word-wrapped
    // one, less a one-point tolerance.
    EXPECT_GT(chars.width, words.width - 1) << "char wrapping fills the first line to the width";
    Size wholeWord = sizeWithFont("internationalization", font);
    // Asserted rather than expected: if the long word fitted in 150 points the checks below would
    // test something else, so the test stops.
    ASSERT_GT(wholeWord.width, 150) << "the word alone does not fit, so word wrapping breaks inside it too";
    EXPECT_LE(words.width, 150);
    EXPECT_GE(words.height, 2 * font->lineHeight());
}

TEST_F(TextMeasuring, TrailingCarriageReturnsAreNeitherMeasuredNorLineBreaks) {
    // A carriage return before a newline is dropped, so the pair counts as one break, not two.
    EXPECT_EQ(sizeWithFont("第一行\r\n第二行", font, Size{280, 0}),
              sizeWithFont("第一行\n第二行", font, Size{280, 0}));
    // A trailing carriage return adds no width and no second line.
    EXPECT_EQ(sizeWithFont("标题\r", font, Size{280, 0}), sizeWithFont("标题", font, Size{280, 0}));
    EXPECT_DOUBLE_EQ(sizeWithFont("第一行\n第二行", font, Size{280, 0}).height, 2 * font->lineHeight());
}

TEST_F(TextMeasuring, NothingToMeasure) {
    // An empty string and a null font both give a zero size rather than one empty line.
    EXPECT_EQ(sizeWithFont("", font), Size{});
    EXPECT_EQ(sizeWithFont("标题", nullptr), Size{});
    EXPECT_EQ(boundingRect("标题", Size{280, 0}, NSStringDrawingUsesLineFragmentOrigin, nullptr), Rect());
    // Broken UTF-8 and NULs from outside still measure, as the valid rest.
    std::string broken = "标题\xff\xfe";
    // Appended separately because a NUL inside a string literal would end the std::string
    // conversion there.
    broken.push_back('\0');
    // The broken bytes and the NUL may add width but never remove the valid ideographs' width,
    // less a 0.01 tolerance.
    EXPECT_GT(sizeWithFont(broken, font).width, sizeWithFont("标题", font).width - 0.01);
}

TEST_F(TextMeasuring, ThreadsMeasureTheSameAsMain) {
    // Four texts at four widths give sixteen sizes per pass; width 0 means no wrapping.
    std::vector<std::string> texts = {kLongTitle, "中文标题", "Mixed 中英文 text, 第二句。", "短"};
    std::vector<double> widths = {280, 150, 0, 60};
    auto measureAll = [&] {
        std::vector<Size> sizes;
        for (const std::string& text : texts) {
            for (double width : widths) sizes.push_back(sizeWithFont(text, font, Size{width, 0}));
        }
        return sizes;
    };
    // Purging first makes the reference a fresh layout, not one left in the caches by earlier
    // tests.
    render::purgeTextCaches();
    std::vector<Size> reference = measureAll();
    render::purgeTextCaches();  // the threads lay out for themselves, at the same time

    constexpr int kThreads = 8;
    std::vector<std::vector<Size>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // Each round overwrites the thread's own slot, so only the last round is compared,
                // and threads never write to the same vector.
                results[t] = measureAll();
                // Only thread 0 purges, between its rounds, so the other threads keep measuring
                // while the caches are emptied under them.
                if (t == 0) render::purgeTextCaches();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Compared only after every thread has joined, so no result vector is still being written.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(results[t], reference) << "thread " << t;
}

}  // namespace
