#pragma once
// One picture of the app bundle's placeholder art: the name the app asks for, its size in points, and how it
// is drawn. The art is generated at build time so that every screen is legible without shipping pictures.

#include <cstdint>
#include <string>
#include <vector>

namespace art {

enum class Style {
    Bar,    // a band of the background colour with a hairline along the top edge (bars, toolbars)
    Glyph,  // one icon glyph in the foreground colour on a clear ground
    Disc,   // a filled circle of the background colour with the glyph on it (share icons, round buttons)
    DiscCaption,  // a smaller disc with the caption under it (outside-account buttons)
    Outline,      // a circle outline in the foreground colour with the glyph inside (player buttons)
    Tile,         // a rounded square of the background colour, glyph above caption (category grid)
    Tab,          // a tab icon: glyph above its caption, on a clear ground
    Button,       // a rounded button of the background colour with the caption in the foreground colour
    Hollow,       // a rounded button outline in the foreground colour with the caption in it
    Field,        // a white rounded box with a grey border (input and text backgrounds)
    Panel,        // a rounded, slightly transparent dark panel (bubbles, menus), stretched from its centre
    Placeholder,  // a grey picture area with a picture glyph (pictures that have not loaded)
    Backdrop,     // a full-size background: a vertical blend of two colours with a faint glyph
    Page,         // an introduction page: colour, large glyph, title and line, page dots
    Ring,         // a circle outline (photo and level rings)
    Dot,          // a filled circle (page dots, badges)
    CardMask,     // card corners: the surrounding grey with a rounded clear window and a fine border
    RoundMask,    // a square of the background colour with a round clear window (round covers)
    Shade,        // clear at the top, darkening towards the bottom (text over pictures)
    Corner,       // a coloured triangle in the top right corner with the glyph in it (badges on pictures)
    Fade,         // the background colour fading in from the left (the end of a scrolling strip)
};

// Which files a picture is written to.
enum class Files {
    Both,      // name.png and name@2x.png
    Exact2x,   // exactly the name (it carries "@2x" itself), at scale 2
    WithTall,  // Both, plus the 4-inch name-568h.png and name-568h@2x.png, 568 points high, both at scale 2
};

struct ArtEntry {
    std::string name;  // as the app asks for it, with or without ".png"
    double width = 0;
    double height = 0;
    Style style = Style::Glyph;
    std::string glyph;             // a Font Awesome character (UTF-8), or empty
    std::string caption;           // text drawn on the picture, or empty
    std::uint32_t foreground = 0;  // 0xRRGGBB
    std::uint32_t background = 0;  // 0xRRGGBB
    double backgroundAlpha = 1.0;
    Files files = Files::Both;
    std::string detail;  // a second text line (introduction pages)
};

// A file to write: its name inside the bundle, the scale and the height to draw at.
struct ArtFile {
    std::string fileName;
    double scale = 1;
    double height = 0;
};

// The files a picture is written to, in a fixed order.
std::vector<ArtFile> filesOf(const ArtEntry& entry);

}  // namespace art
