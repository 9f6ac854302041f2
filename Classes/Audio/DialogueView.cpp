/*
 * Measures and lays out one dialogue row. heightInfoForAbstract is static and measures a line's
 * three texts before any view exists, so the screen can size rows and keep the result. The
 * constructor builds the labels and the clipped button bar once. update places them from the
 * display information and viewHeight_, so both must be set before it runs. setSelected then
 * changes only the row's height and the bar's height, either at once or animated.
 */
#include "Audio/DialogueView.h"

#include <cmath>

#include "Foundation/BindWeak.h"
#include "Model/AccountIdentity.h"
#include "Render/Image.h"
#include "Render/StringDrawing.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/UIImageViewNewsSetting.h"

namespace {

// Texts sit 13 points in from either side of the screen.
constexpr double kSideMargin = 13;
constexpr double kTopMargin = 12;
// Each label starts 8 points below the one above it, so an empty text still leaves its gap: with
// no phonetic text the title sits at 12 + 0 + 8 = 20.
constexpr double kTextGap = 8;
// Each text is measured up to this height.
constexpr double kMaxTextHeight = 1500;
// The heights add 12 above the texts and 32 around and below them.
constexpr double kTextsPadding = 12 + 32;
// Buttons are 50-point squares, 13 points from the bar's top, so they fill its top 63 points;
// across the bar they sit at x = 13, 76 and 139.
constexpr double kButtonSide = 50;
constexpr double kButtonTop = 13;
constexpr double kButtonGap = 13;
constexpr double kOwnButtonAlpha = 0.8;
constexpr double kSelectAnimation = 0.3;

// On a 320-point-wide screen every text is 294 points wide.
double textWidth() {
    return ui::Screen::mainScreen().bounds().size.width - 2 * kSideMargin;
}

double measuredHeight(const std::optional<std::string>& text, const ui::FontPtr& font) {
    if (!text || text->empty()) return 0;
    const ui::Size size =
        ui::sizeWithFont(*text, font, ui::Size{textWidth(), kMaxTextHeight}, ui::NSLineBreakByWordWrapping);
    return std::ceil(size.height);
}

std::shared_ptr<ui::Label> makeLabel(const ui::FontPtr& font, const ui::Color& color) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

void setHeight(ui::View& view, double height) {
    ui::Rect frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}

}  // namespace

ui::FontPtr DialogueView::titleFont() {
    return ui::Font::fontWithName("HelveticaNeue", 27);
}

ui::FontPtr DialogueView::chTitleFont() {
    return ui::Font::fontWithName("HelveticaNeue", 17);
}

// Example: texts of 20, 33 and 20 points give 20 + 33 + 20 + 44 + 76 = 193 for a selected row and
// 117 for an unselected one.
DialogueDisplayInfoPtr DialogueView::heightInfoForAbstract(const RecordAbstract& abstract) {
    auto info = std::make_shared<DialogueDisplayInfo>();
    info->phoneticHeight = measuredHeight(abstract.source(), chTitleFont());
    info->titleHeight = measuredHeight(abstract.title(), titleFont());
    info->chTitleHeight = measuredHeight(abstract.content(), chTitleFont());
    info->viewHeight =
        info->phoneticHeight + info->titleHeight + info->chTitleHeight + kTextsPadding + playButtonheight;
    return info;
}

DialogueView::DialogueView(const ui::Rect& frame) : ui::View(frame) {
    initSubviews();
}

// Cancels any avatar image load still pending for this row's image view.
DialogueView::~DialogueView() {
    UIImageViewNewsSetting::cancelCurrentImageLoad(*avartarImageView_);
}

void DialogueView::initSubviews() {
    const ui::Color grey = RGBColor(120, 120, 120);
    phoneticLabel_ = makeLabel(chTitleFont(), grey);
    addSubview(phoneticLabel_);
    titleLabel_ = makeLabel(titleFont(), RGBColor(73, 73, 73));
    addSubview(titleLabel_);
    chTitleLabel_ = makeLabel(chTitleFont(), grey);
    addSubview(chTitleLabel_);

    // The bar clips its buttons, so when its height shrinks to 0 they are cut off instead of
    // drawing over the next row.
    btnBg_ = std::make_shared<ui::View>();
    btnBg_->setClipsToBounds(true);
    addSubview(btnBg_);
    playBtn_ = std::make_shared<AudioButton>(ui::Rect{0, 0, kButtonSide, kButtonSide});
    btnBg_->addSubview(playBtn_);
    recordBtn_ = std::make_shared<RecordButton>(ui::Rect{0, 0, kButtonSide, kButtonSide});
    btnBg_->addSubview(recordBtn_);

    avartarImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, kButtonSide, kButtonSide});
    UIImageViewNewsSetting::setImageWithUrl(avartarImageView_, AccountIdentity::avatarProvider()(),
                                            ui::Image::imageNamed("cell_music_user_placeholder"));
    auto mask = std::make_shared<ui::ImageView>(ui::Image::imageNamed("cell_music_mask"));
    mask->setFrame(avartarImageView_->bounds());
    mask->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth | ui::UIViewAutoresizingFlexibleHeight);
    avartarImageView_->addSubview(mask);
    btnBg_->addSubview(avartarImageView_);

    // It is added after the avatar and given the avatar's frame, so it lies over the avatar; at
    // 0.8 alpha the avatar shows through it.
    myRecordBtn_ = std::make_shared<AudioButton>(ui::Rect{0, 0, kButtonSide, kButtonSide});
    myRecordBtn_->setAlpha(kOwnButtonAlpha);
    btnBg_->addSubview(myRecordBtn_);

    const ui::Rect bounds = this->bounds();
    // The line is placed from the frame the row was built with. Its flexible top margin keeps it
    // at the bottom as the row's height changes.
    lineView_ = std::make_shared<ui::View>(ui::Rect{0, bounds.size.height - 1, bounds.size.width, 1});
    lineView_->setBackgroundColor(UIColorHelper::colorWithHex(0xd0d0d0));
    lineView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth |
                                   ui::UIViewAutoresizingFlexibleTopMargin);
    addSubview(lineView_);
}

void DialogueView::resetSubviewsFrame() {
    // The frames follow the display information, not the height alone: a reused view of equal height that
    // showed another line must not keep that line's label frames.
    if (displayInfo_ && displayInfo_ == appliedInfo_) return;
    appliedInfo_ = displayInfo_;
    // Without display information every text height is 0, so the labels collapse to zero height at
    // y = 12, 20 and 28.
    const DialogueDisplayInfo heights = displayInfo_ ? *displayInfo_ : DialogueDisplayInfo{};
    const double width = textWidth();
    setHeight(*this, viewHeight_);
    phoneticLabel_->setFrame({kSideMargin, kTopMargin, width, heights.phoneticHeight});
    titleLabel_->setFrame(
        {kSideMargin, phoneticLabel_->frame().maxY() + kTextGap, width, heights.titleHeight});
    chTitleLabel_->setFrame(
        {kSideMargin, titleLabel_->frame().maxY() + kTextGap, width, heights.chTitleHeight});
    // The bar takes the last 76 points of viewHeight_, whatever the texts measured.
    btnBg_->setFrame({kSideMargin, viewHeight_ - playButtonheight, width, playButtonheight});

    playBtn_->setFrame({kButtonGap, kButtonTop, kButtonSide, kButtonSide});
    recordBtn_->setFrame({playBtn_->frame().maxX() + kButtonGap, kButtonTop, kButtonSide, kButtonSide});
    avartarImageView_->setFrame(
        {recordBtn_->frame().maxX() + kButtonGap, kButtonTop, kButtonSide, kButtonSide});
    myRecordBtn_->setFrame(avartarImageView_->frame());
}

void DialogueView::update() {
    resetSubviewsFrame();
    // A missing text is shown as an empty label.
    titleLabel_->setText(abstract_ ? abstract_->title().value_or("") : "");
    chTitleLabel_->setText(abstract_ ? abstract_->content().value_or("") : "");
    phoneticLabel_->setText(abstract_ ? abstract_->source().value_or("") : "");
    // Both are hidden on every update; a reused row therefore never keeps another line's
    // own-recording controls.
    avartarImageView_->setHidden(true);
    myRecordBtn_->setHidden(true);
}

void DialogueView::setSelected(bool selected, bool animated) {
    selected_ = selected;
    double height = viewHeight_;
    // The selected bar is as high as the row less 76, not 76: its buttons lie in its top 63 points and what
    // reaches below the row shows nothing.
    double barHeight = viewHeight_ - playButtonheight;
    if (selected) {
        setBackgroundColor(ui::Color::whiteColor());
    } else {
        height = viewHeight_ - playButtonheight;
        barHeight = 0;
        setBackgroundColor(RGBColor(240, 240, 240));
        // Leaving selection stops any playback of the user's recording and redraws the button in
        // its resting state.
        myRecordBtn_->stop();
        myRecordBtn_->setNeedsDisplay();
    }
    if (!animated) {
        applySelectionHeights(height, barHeight);
        return;
    }
    // The animation holds the row only weakly, so a row freed before the animation runs is not
    // touched.
    std::weak_ptr<DialogueView> weak = std::static_pointer_cast<DialogueView>(shared_from_this());
    ui::View::animate(kSelectAnimation,
                      ns::bindWeak(weak, &DialogueView::applySelectionHeights, height, barHeight));
}

void DialogueView::applySelectionHeights(double height, double barHeight) {
    // Only heights that differ are set. The bar's alpha changes together with its height, reaching
    // 0 when the bar is closed.
    if (frame().size.height != height) setHeight(*this, height);
    if (btnBg_->frame().size.height != barHeight) {
        setHeight(*btnBg_, barHeight);
        btnBg_->setAlpha(barHeight > 0 ? 1 : 0);
    }
}
