/*
 * Renders views as text lines for tests. dumpLine builds one view's line from its frame and the
 * attributes it reports through dumpAttributes. dumpInto walks the tree depth first, parents
 * before subviews, and indents each line by depth. dumpScreen concatenates the trees of the
 * application's windows in the order Application::windows() lists them.
 */
#include "UIKit/ViewDump.h"

#include <cmath>
#include <cstdio>

#include "UIKit/Application.h"
#include "UIKit/Window.h"

namespace ui {

// Rounds to hundredths before formatting. For example, 1.499 becomes 1.5, then "1.50", then "1.5";
// 2.0 becomes "2.00", then "2.", then "2".
std::string formatDumpNumber(double value) {
    if (!std::isfinite(value)) return value > 0 ? "inf" : value < 0 ? "-inf" : "nan";
    double rounded = std::round(value * 100) / 100;
    // Anything that rounds to zero, including values such as -0.001 that round to -0, returns
    // here, so "-0" never appears.
    if (rounded == 0) return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", rounded);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

namespace {

// One line per view: line breaks and quotes inside texts are escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out + "\"";
}

// Each level adds two spaces before the line, and subviews follow in the order subviews() returns
// them.
void dumpInto(const View& view, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += dumpLine(view);
    out += '\n';
    for (const auto& sub : view.subviews()) dumpInto(*sub, depth + 1, out);
}

}  // namespace

std::string dumpLine(const View& view) {
    Rect f = view.frame();
    std::string line = view.className() + " (" + formatDumpNumber(f.origin.x) + ", " +
                       formatDumpNumber(f.origin.y) + ", " + formatDumpNumber(f.size.width) + ", " +
                       formatDumpNumber(f.size.height) + ")";
    // The view fills in only the attributes that apply to it; unset optionals and false flags add
    // nothing to the line.
    ViewDumpAttributes attributes;
    view.dumpAttributes(attributes);
    if (attributes.text) line += " text=" + quoted(*attributes.text);
    if (attributes.image) line += " image=" + quoted(*attributes.image);
    if (attributes.hidden) line += " hidden";
    if (attributes.alpha) line += " alpha=" + formatDumpNumber(*attributes.alpha);
    if (attributes.selected) line += " selected";
    if (attributes.disabled) line += " disabled";
    if (attributes.highlighted) line += " highlighted";
    if (attributes.offset)
        line += " offset=(" + formatDumpNumber(attributes.offset->x) + ", " +
                formatDumpNumber(attributes.offset->y) + ")";
    if (attributes.inset) {
        const EdgeInsets& i = *attributes.inset;
        line += " inset=(" + formatDumpNumber(i.top) + ", " + formatDumpNumber(i.left) + ", " +
                formatDumpNumber(i.bottom) + ", " + formatDumpNumber(i.right) + ")";
    }
    // Free-form extras from the view are appended last, each after a single space, in the order
    // given.
    for (const auto& extra : attributes.extra) line += " " + extra;
    return line;
}

std::string dumpViewTree(const View& view) {
    std::string out;
    dumpInto(view, 0, out);
    return out;
}

std::string dumpScreen() {
    std::string out;
    for (const auto& window : Application::sharedApplication().windows()) out += dumpViewTree(*window);
    return out;
}

}  // namespace ui
