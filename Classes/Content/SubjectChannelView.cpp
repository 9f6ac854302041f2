/*
 * Draws one subject-channel row: a cropped picture under a mask, the title and level beside it, a
 * hairline at the foot and a right-aligned learner count. update fills these from channel_. With
 * no channel it uses empty texts, zero and the placeholder picture, and it restarts the picture
 * load each time.
 */
#include "Content/SubjectChannelView.h"

#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/UIImageViewNewsSetting.h"

SubjectChannelView::SubjectChannelView(const ui::Rect& frame) : ui::View(frame) {
    initSubviews();
}

SubjectChannelView::~SubjectChannelView() {
    // Any picture load still running for this view is cancelled.
    UIImageViewNewsSetting::cancelCurrentImageLoad(*imageView_);
}

void SubjectChannelView::initSubviews() {
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 15, 110, 72});
    imageView_->setContentMode(ui::UIViewContentModeScaleAspectFill);
    imageView_->setClipsToBounds(true);
    auto mask = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 110, 72});
    mask->setImage(ui::Image::imageNamed("cell_study_mask"));
    imageView_->addSubview(mask);
    addSubview(imageView_);

    // The text starts 10 points after the picture: 15 + 110 + 10 = 135.
    const double textX = imageView_->frame().maxX() + 10;
    titleLabel_ = std::make_shared<ui::Label>(ui::Rect{textX, 26, 171, 20});
    titleLabel_->setFont(ui::Font::fontWithName("HelveticaNeue", 18));
    addSubview(titleLabel_);

    levelLabel_ = std::make_shared<ui::Label>(ui::Rect{textX, 59, 80, 20});
    levelLabel_->setFont(ui::Font::fontWithName("HelveticaNeue", 14));
    levelLabel_->setTextColor(RGBColor(102, 102, 102));
    addSubview(levelLabel_);

    const ui::Screen& screen = ui::Screen::mainScreen();
    // One device pixel thick (1/scale, so 0.5 on a 2× screen), ending 15 points from each side.
    auto line = ui::View::create({15, cellHeight() - 1, screen.bounds().size.width - 30, 1 / screen.scale()});
    line->setBackgroundColor(RGBColor(229, 229, 229));
    addSubview(line);

    // The label's right edge meets the line's: on a 320-wide screen that is 305, so the label runs
    // from 225.
    numLabel_ = std::make_shared<ui::Label>(ui::Rect{line->frame().maxX() - 80, 65, 80, 11});
    numLabel_->setFont(ui::Font::fontWithName("HelveticaNeue", 11));
    numLabel_->setTextColor(RGBColor(153, 153, 153));
    numLabel_->setTextAlignment(ui::UITextAlignmentRight);
    addSubview(numLabel_);

    auto like = std::make_shared<ui::ImageView>(ui::Rect{230, 64, 12, 12});
    like->setImage(ui::Image::imageNamed("cell_study_like"));
    addSubview(like);
}

void SubjectChannelView::update() {
    titleLabel_->setText(channel_ ? channel_->name().value_or("") : "");
    levelLabel_->setText(channel_ ? channel_->level().value_or("") : "");
    const int learners = channel_ ? channel_->likeNum() : 0;
    // Two digits leave room for a blank before 人.
    numLabel_->setText(std::to_string(learners) + (learners < 100 ? " 人已学习" : "人已学习"));
    // The earlier load is stopped before this channel's load starts.
    UIImageViewNewsSetting::cancelCurrentImageLoad(*imageView_);
    UIImageViewNewsSetting::setImageWithUrl(imageView_, channel_ ? channel_->normalImageUrl() : std::nullopt,
                                            ui::Image::imageNamed("feed_placeholder_small"));
}
