/*
 * Implements the record button's rest and badge states on top of the round drawing. The
 * constructor and stop set the record picture, which isRestingImage names, so the base draws
 * neither badge nor ring under it; any other picture lets drawBadge and the ring be drawn. The
 * badge is an optional text that showDoneText sets and hideDoneText and stop clear.
 */
#include "Audio/RecordButton.h"

#include "Foundation/RunLoop.h"
#include "Render/Font.h"
#include "Render/GraphicsContext.h"
#include "Render/StringDrawing.h"
#include "Utility/UIColorHelper.h"

namespace {

constexpr double kBadgeWidth = 40;
constexpr double kBadgeHeight = 14;
// The selector name under which the delayed badge is registered, so the cancellation in stop
// removes it.
constexpr const char* kShowDoneSelector = "showDoneText";

}  // namespace

RecordButton::RecordButton(const ui::Rect& frame) : RoundProgressButton(frame) {
    setImageName("dialogue_record");
}

void RecordButton::showDoneText() {
    doneText_ = "完成";
    setNeedsDisplay();
}

void RecordButton::hideDoneText() {
    doneText_.reset();
    setNeedsDisplay();
}

void RecordButton::dumpAttributes(ui::ViewDumpAttributes& attributes) const {
    RoundProgressButton::dumpAttributes(attributes);
    if (doneText_) attributes.text = *doneText_;
}

void RecordButton::showDoneTextAfterDelay(double delay) {
    // The block holds only a weak pointer, so a button released before the delay ends is not kept
    // alive by it.
    std::weak_ptr<ns::Object> weak = shared_from_this();
    ns::performAfter(shared_from_this(), kShowDoneSelector, ns::Value(), delay, [weak] {
        if (auto self = std::static_pointer_cast<RecordButton>(weak.lock())) self->showDoneText();
    });
}

void RecordButton::stop() {
    ns::cancelPreviousPerformRequests(static_cast<const ns::Object*>(this));
    doneText_.reset();
    // setImageName does not redraw; the setProgress call after it does, so the picture and empty
    // ring change in one redraw.
    setImageName("dialogue_record");
    setProgress(0);
}

bool RecordButton::isRestingImage(const std::string& name) const {
    return name == "dialogue_record";
}

void RecordButton::drawBadge(const ui::Rect& rect) {
    if (!doneText_) return;
    ui::GraphicsContextPtr context = ui::GraphicsGetCurrentContext();
    if (!context) return;
    // The box is centred: a 60 by 60 rect gives a 40 by 14 box at (10, 23).
    const ui::Rect box{(rect.size.width - kBadgeWidth) / 2, (rect.size.height - kBadgeHeight) / 2,
                       kBadgeWidth, kBadgeHeight};
    context->saveGState();
    context->setFillColor(RGBColor(254, 228, 1));
    context->fillRect(box);
    // The clip keeps the text inside the yellow box; restoring the state lifts it before the ring
    // is drawn after the badge.
    context->clipToRect(box);
    context->setFillColor(RGBColor(51, 51, 51));
    ui::drawInRect(*doneText_, box, ui::Font::systemFontOfSize(12), ui::NSLineBreakByClipping,
                   ui::NSTextAlignmentCenter);
    context->restoreGState();
}
