/*
 * Lays out and draws the song row. cellDisplayInfo computes every frame once from the screen width
 * and the title's measured width and stores them in a NewsCellIMGInfo record.
 * NewsCellMusicContentView later reads that record in startDraw to place its labels, cover, cover
 * mask and music icon. The mask takes the cover's frame and switches to its pressed picture in
 * highlighted and back in normalize.
 */
#include "Content/NewsCellMusic.h"

#include <algorithm>
#include <cmath>

#include "Content/CellDrawing.h"
#include "UIKit/Screen.h"
#include "Widgets/UIImageViewNewsSetting.h"

namespace {
constexpr double kRowHeight = 95;
}

CellDisplayInfoPtr NewsCellMusic::cellDisplayInfo(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    auto info = std::make_shared<NewsCellIMGInfo>();
    info->setCellClass("NewsCellMusic");
    const double width = ui::Screen::mainScreen().bounds().size.width;
    const double hairline = 1 / ui::Screen::mainScreen().scale();
    info->contentViewFrame = {0, 0, width, kRowHeight};
    // The cover is right-aligned, 60 points square and vertically centred, since (95 − 60) / 2 =
    // 17.5; on a 320-point screen it spans x 235 to 295.
    info->thumnailViewFrame = {width - 85, 17.5, 60, 60};
    // The title is only as wide as its text, rounded up and capped at 195, so the icon sits right
    // after it: a title measuring 120.3 gives 121 and puts the icon at x 145.
    const double titleWidth =
        std::min(std::ceil(CellContentView::textSize(abstract->title(), static_cast<int>(width),
                                                     CellContentView::style().titleFont)
                               .width),
                 195.0);
    info->titleFrame = {24, 15, titleWidth, 19};
    info->commentIconFrame = {info->titleFrame.maxX(), 8, 15, 12};
    info->contentFrame = {24, 43, 200, 16};
    info->sourceFrame = {24, 67, 130, 11};
    // The hairline is one device pixel thick and ends flush with the row's bottom: at scale 2 it
    // is 0.5 high at y 94.5.
    info->lineFrame = {24, kRowHeight - hairline, width - 30, hairline};
    info->setCellHeight(static_cast<long>(kRowHeight));
    return info;
}

NewsCellMusic::NewsCellMusic(long style, const std::string& reuseIdentifier)
    : NewsCellIMG(style, reuseIdentifier) {
    setSelectionStyle(ui::UITableViewCellSelectionStyleNone);
    setClipsToBounds(false);
    contentView()->setClipsToBounds(false);
}

NewsCellMusicContentView::NewsCellMusicContentView() {
    thumbnail_ = std::make_shared<CellImageView>();
    thumbnail_->setContentMode(ui::UIViewContentModeScaleAspectFill);
    thumbnail_->setClipsToBounds(true);
    addSubview(thumbnail_);
    // Added after the cover, so it lies above it.
    thumbnailMask_ = std::make_shared<CellImageView>(ui::Image::imageNamed("cell_music_mask"),
                                                     ui::Image::imageNamed("cell_music_mask_hl"));
    addSubview(thumbnailMask_);
    musicIcon_ = std::make_shared<CellImageView>(ui::Image::imageNamed("cell_music_icon"));
    addSubview(musicIcon_);
}

NewsCellMusicContentView::~NewsCellMusicContentView() {
    // Stops any cover download still running for this view.
    UIImageViewNewsSetting::cancelCurrentImageLoad(*thumbnail_);
}

void NewsCellMusicContentView::startDraw() {
    NewsCellNoneContentView::startDraw();
    setBackgroundColor(ui::Color::whiteColor());
    auto info = std::dynamic_pointer_cast<NewsCellIMGInfo>(displayInfo());
    const AbstractPtr& item = contentData();
    if (!info || !item) return;
    fill(*titleLabel_, item->title(), info->titleFrame);
    // The second line is a fixed prefix followed by the item's source, or the prefix alone when
    // there is none.
    fill(*contentLabel_, "歌手 : " + item->source().value_or(""), info->contentFrame);
    bottemLine_->setFrame(info->lineFrame);
    fill(*sourceLabel_, item->source(), info->sourceFrame);
    musicIcon_->setFrame(info->commentIconFrame);
    thumbnail_->setFrame(info->thumnailViewFrame);
    // Copied only after the cover's frame is set, so the mask always matches the cover exactly.
    thumbnailMask_->setFrame(thumbnail_->frame());
    UIImageViewNewsSetting::setImageWithUrl(thumbnail_, item->imageUrl(),
                                            ui::Image::imageNamed("cell_music_user_placeholder"));
}

void NewsCellMusicContentView::highlighted() {
    NewsCellNoneContentView::highlighted();
    setBackgroundColor(backgoundHighlightedColor());
    thumbnailMask_->setHighlighted(true);
}

void NewsCellMusicContentView::normalize() {
    NewsCellNoneContentView::normalize();
    thumbnailMask_->setHighlighted(false);
}
