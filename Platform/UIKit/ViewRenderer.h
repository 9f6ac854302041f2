#pragma once
// Drawing view trees into pixels at the screen scale, with presentation values at the current clock time.

#include <optional>
#include <string>

#include "Render/Bitmap.h"
#include "UIKit/View.h"

namespace ui {

class Window;

// A window's tree after a layout pass: points x scale pixels.
Bitmap snapshot(const Window& window);
// Any view's tree in its own bounds, at `scale` (0: the screen's). For renderInContext-like uses.
Bitmap snapshotView(View& view, double scale = 0);
// Runs a view tree's drawing once without keeping pixels (a one-pixel surface at the screen's scale): views
// that keep what they draw make it now, ahead of the frame that shows them.
void drawAhead(View& view);
// The visible windows composited by level under a plain 20-point status bar (unless hidden).
Bitmap snapshotScreen();
// Draws a layer tree into the current graphics context in the layer's own coordinates (renderInContext).
void renderLayerInCurrentContext(Layer& layer);

}  // namespace ui
