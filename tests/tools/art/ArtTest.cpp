/*
 * Exercises the art tool from its table to the files it writes: art::artTable() lists the
 * pictures, art::filesOf expands one entry into its file names, scales and heights, art::paintArt
 * draws an entry, and art::writeArt writes every expanded file plus the introduction list into a
 * folder. Tests find table entries through entry(). Written files are read back with ui::Image, so
 * stored pixel sizes and the scale taken from an "@2x" name are checked the way the app reads
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Foundation/PropertyListSerialization.h"
#include "Render/Image.h"
#include "support/TempDir.h"
#include "tools/art/ArtPainter.h"
#include "tools/art/ArtTable.h"
#include "tools/art/ArtWriter.h"

namespace {

// Linear search by exact name. Throwing makes a misspelt name fail the test that asked for it,
// rather than returning a reference to nothing.
const art::ArtEntry& entry(const std::string& name) {
    for (const auto& s : art::artTable())
        if (s.name == name) return s;
    throw std::runtime_error("no art named " + name);
}

TEST(Art, FileNamesFollowTheNamesTheAppAsksFor) {
    struct Case {
        art::ArtEntry entry;
        std::vector<std::string> files;
    };
    // A bare 10-by-10 entry, so only the name and the Files choice decide the output; the cases
    // show that a ".png" or "@2x.png" already in the name is kept, not added twice.
    auto with = [](std::string name, art::Files files) {
        art::ArtEntry s;
        s.name = std::move(name);
        s.width = s.height = 10;
        s.files = files;
        return s;
    };
    const Case cases[] = {
        {with("cell_like", art::Files::Both), {"cell_like.png", "cell_like@2x.png"}},
        {with("toolbar_bg.png", art::Files::Both), {"toolbar_bg.png", "toolbar_bg@2x.png"}},
        {with("introduce_start@2x.png", art::Files::Exact2x), {"introduce_start@2x.png"}},
        {with("introduce_1.png", art::Files::WithTall),
         {"introduce_1.png", "introduce_1@2x.png", "introduce_1-568h.png", "introduce_1-568h@2x.png"}},
    };
    // The whole ordered list is compared, so order is checked too: 1x before 2x, and plain before
    // -568h.
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (const auto& file : art::filesOf(c.entry)) names.push_back(file.fileName);
        EXPECT_EQ(names, c.files) << c.entry.name;
    }
    // In WithTall order, index 2 is the -568h file without "@2x", yet it carries scale 2. Index 3
    // has height 568, which at scale 2 is the 1136-pixel picture checked in the writing test.
    auto tall = art::filesOf(with("introduce_1.png", art::Files::WithTall));
    EXPECT_EQ(tall[0].scale, 1);
    EXPECT_EQ(tall[1].scale, 2);
    EXPECT_EQ(tall[2].scale, 2);  // 4-inch screens are all retina screens
    EXPECT_EQ(tall[3].height, 568);
    EXPECT_EQ(art::filesOf(with("introduce_start@2x.png", art::Files::Exact2x))[0].scale, 2);
}

TEST(Art, EveryPictureHasOneEntryASizeAndAPlainFileName) {
    // One set across the whole table: insert's second is false on a repeat, so two entries
    // expanding to the same file name fail.
    std::set<std::string> files;
    for (const auto& s : art::artTable()) {
        EXPECT_GT(s.width, 0) << s.name;
        EXPECT_GT(s.height, 0) << s.name;
        // A name without '/' keeps every file directly in the bundle folder.
        EXPECT_EQ(s.name.find('/'), std::string::npos) << s.name;
        for (const auto& file : art::filesOf(s))
            EXPECT_TRUE(files.insert(file.fileName).second) << file.fileName;
    }
    // The three tab icons share the 320-point bar exactly: an item is as wide as its image.
    EXPECT_EQ(entry("tabbar_recommand").width + entry("tabbar_dunmar").width + entry("tabbar_setting").width,
              320);
}

TEST(Art, IconsComeFromTheIconFace) {
    // Without the icon face both would fall back to the same missing-glyph box.
    auto music = art::paintArt(entry("cell_music_icon"), 2, entry("cell_music_icon").height);
    auto like = art::paintArt(entry("cell_like"), 2, entry("cell_like").height);
    auto again = art::paintArt(entry("cell_like_hl"), 2, entry("cell_like_hl").height);
    ASSERT_TRUE(music && like && again);
    // Counts pixels more than half opaque (alpha above 128) as the painted area.
    auto ink = [](const ui::Bitmap& b) {
        int covered = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) covered += b.pixelAt(x, y).a > 128;
        return covered;
    };
    // An outlined heart and a filled one differ in how much they cover.
    EXPECT_GT(ink(again->bitmap()), ink(like->bitmap()) + 20);
    // The music icon must cover more than 20 pixels, so it is not a blank picture.
    EXPECT_GT(ink(music->bitmap()), 20);
}

TEST(Art, WritesEveryPictureAtItsScalesAndTheIntroductionList) {
    testing_support::TempDir bundle;
    // The written count must equal the sum of filesOf sizes over the table, and no error may be
    // reported.
    art::WriteResult result = art::writeArt(bundle.path());
    EXPECT_TRUE(result.errors.empty());
    std::size_t expected = 0;
    for (const auto& s : art::artTable()) expected += art::filesOf(s).size();
    EXPECT_EQ(static_cast<std::size_t>(result.files), expected);

    // One entry at both scales: 106 pixels wide at 1x, 212 by 98 at 2x. Read back from an "@2x"
    // file, it reports 106 by 49 points.
    auto small = ui::Image::imageWithContentsOfFile(bundle.file("tabbar_dunmar_hl.png"));
    auto large = ui::Image::imageWithContentsOfFile(bundle.file("tabbar_dunmar_hl@2x.png"));
    ASSERT_TRUE(small && large);
    EXPECT_EQ(small->bitmap().width(), 106);
    EXPECT_EQ(large->bitmap().width(), 212);
    EXPECT_EQ(large->bitmap().height(), 98);
    EXPECT_EQ(large->size(), (ui::Size{106, 49}));  // "@2x" read back at scale 2

    auto tall = ui::Image::imageWithContentsOfFile(bundle.file("introduce_2-568h@2x.png"));
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->bitmap().height(), 1136);
    // The page's colour, opaque, in a corner.
    ui::RGBA corner = tall->bitmap().pixelAt(2, 2);
    EXPECT_EQ(corner.a, 255);
    EXPECT_GT(corner.g, corner.r);

    // A page that is not text becomes "" and so fails the comparison of the whole list.
    auto list = ns::arrayWithContentsOfFile(bundle.file(art::kIntroductionListName));
    ASSERT_TRUE(list);
    std::vector<std::string> pages;
    for (const auto& page : *list) pages.push_back(page.text().value_or(""));
    EXPECT_EQ(pages, (std::vector<std::string>{"introduce_1.png", "introduce_2.png", "introduce_3.png"}));
    for (const auto& page : pages) {
        // Drops the 4-character ".png" and adds "-568h.png", so "introduce_1.png" becomes
        // "introduce_1-568h.png", which must exist in the same folder.
        std::string tallName = page.substr(0, page.size() - 4) + "-568h.png";
        EXPECT_TRUE(std::filesystem::exists(bundle.file(tallName))) << tallName;
    }
}

}  // namespace
