/*
 * Lays out and draws the picture card that NewsCellIMG and NewsCellRecommand share. The static
 * cardDisplayInfo works out every frame and the row height once per item and stores them in a
 * NewsCellIMGInfo. The content view's startDraw then only places its views at those frames and
 * fills them. The two cell kinds differ only in the style passed in and the content view they
 * make. The like button's state comes from an asynchronous lookup in the shared news manager, and
 * isChecking_ holds taps off until the answer arrives.
 */
#include "Content/NewsCellIMG.h"

#include <cmath>

#include "Content/CellDrawing.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Log.h"
#include "Foundation/RunLoop.h"
#include "Model/NewsManager.h"
#include "Model/SubjectAbstract.h"
#include "UIKit/Application.h"
#include "UIKit/Screen.h"
#include "UIKit/Window.h"
#include "Utility/UIColorHelper.h"
#include "Utility/UIImageStretch.h"
#include "Widgets/TipHandler.h"
#include "Widgets/UIImageViewNewsSetting.h"

namespace {

// showLiked uses kLikedInsets for a liked button and kNotLikedInsets otherwise.
const ui::EdgeInsets kLikedInsets{0, -5, 0, 0};
const ui::EdgeInsets kNotLikedInsets{0, 15, 0, 0};

}  // namespace

// --- Looks

const CellContentStyle& NewsCellIMGContentView::imgStyle() {
    // Built once on the first call, as a copy of the base style with two fonts and two colours
    // replaced.
    static const CellContentStyle look = [] {
        CellContentStyle s = CellContentView::style();
        s.titleFont = ui::Font::systemFontOfSize(27);
        s.contentFont = ui::Font::systemFontOfSize(17);
        s.titleColor = RGBColor(47, 47, 47);
        s.contentColor = RGBColor(51, 51, 51);
        return s;
    }();
    return look;
}

const CellContentStyle& NewsCellRecommandContentView::recommandStyle() {
    static const CellContentStyle look = [] {
        CellContentStyle s = CellContentView::style();
        s.titleFont = ui::Font::systemFontOfSize(19);
        s.contentFont = ui::Font::systemFontOfSize(17);
        return s;
    }();
    return look;
}

// --- Layout

CellDisplayInfoPtr NewsCellIMG::cardDisplayInfo(const AbstractPtr& abstract, const CellContentStyle& look,
                                                const char* cellClass) {
    // A null item gets no layout at all.
    if (!abstract) return nullptr;
    auto info = std::make_shared<NewsCellIMGInfo>();
    info->setCellClass(cellClass);
    // Worked case: with a 375-point screen the card is 347 wide, the picture is 347 by 153, and
    // the title sits at y 161, 327 wide and 30 high.
    const double width = ui::Screen::mainScreen().bounds().size.width;
    // One device pixel: 0.5 points at scale 2.
    const double hairline = 1 / ui::Screen::mainScreen().scale();
    // The card is the screen width minus 14 on each side, which matches the content view's x of
    // 14.
    const double card = width - 28;
    info->thumnailViewFrame = {0, 0, card, 153};
    info->titleFrame = {10, 161, card - 20, titleHeight()};
    // With no content, the line sits 8 points below the title: 191 + 8 = 199 in the worked case.
    double lineTop = info->titleFrame.maxY() + 8;
    if (abstract->hasContent()) {
        // The content is measured at the text width of card - 20 and capped at four lines; it
        // starts 7 points below the title.
        const double height = CellContentView::cappedTextHeight(
            abstract->content(), static_cast<int>(card - 20), look.contentFont, 4);
        info->contentFrame = {10, info->titleFrame.maxY() + 7, card - 20, height};
        lineTop = info->contentFrame.maxY() + 8;
    }
    info->lineFrame = {10, lineTop, card - 20, hairline};
    // Leaves 47 points below the line's top for the line, the source and the like button,
    // truncated to whole points. In the worked case this gives 199 + 47 = 246.
    const long height = static_cast<long>(lineTop + 47);
    info->setCellHeight(height);
    info->sourceFrame = {10, info->lineFrame.maxY() + 5, 130, 22};
    // The like button sits 2 points higher than the source and 2 points in from the card's right
    // edge: x 285 in the worked case.
    info->likeFrame = {card - 62, info->lineFrame.maxY() + 3, 60, 28};
    // The card is 14 points shorter than the row, so a grey strip shows between cards (232 of 246
    // in the worked case).
    info->contentViewFrame = {14, 0, card, static_cast<double>(height) - 14};
    info->imageMaskFrame = {0, 0, card, static_cast<double>(height) - 14};
    info->updateHasReadStatus(abstract);
    return info;
}

CellDisplayInfoPtr NewsCellIMG::cellDisplayInfo(const AbstractPtr& abstract) {
    return cardDisplayInfo(abstract, NewsCellIMGContentView::imgStyle(), "NewsCellIMG");
}

CellDisplayInfoPtr NewsCellRecommand::cellDisplayInfo(const AbstractPtr& abstract) {
    return cardDisplayInfo(abstract, NewsCellRecommandContentView::recommandStyle(), "NewsCellRecommand");
}

// --- The cell

NewsCellIMG::NewsCellIMG(long style, const std::string& reuseIdentifier)
    : NewsBaseCell(style, reuseIdentifier) {
    setUserDefualtHighlighted(false);
    setClipsToBounds(false);
    contentView()->setClipsToBounds(false);
    // The grey ground shows around the inset white card.
    contentView()->setBackgroundColor(UIColorHelper::colorWithHex(0xe5e5e5));
}

void NewsCellIMG::updateContentViewData() {
    handContentViewData(true);
}

// --- The card

NewsCellIMGContentView::NewsCellIMGContentView(const CellContentStyle& look) : NewsCellNoneContentView(look) {
    // A single line, cut off at the tail, to fit the fixed-height title frame.
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setLineBreakMode(ui::UILineBreakModeTailTruncation);

    thumbnail_ = std::make_shared<CellImageView>();
    thumbnail_->setContentMode(ui::UIViewContentModeScaleAspectFill);
    thumbnail_->setClipsToBounds(true);
    addSubview(thumbnail_);

    // The mask image is stretched from its centre so that it covers the whole card.
    frontCoverImage_ = std::make_shared<CellImageView>(
        UIImageStretch::stretchableImageByCenter(ui::Image::imageNamed("cell_image_mask")));
    addSubview(frontCoverImage_);

    // Stays empty until startDraw gets a study item.
    earphoneImage_ = std::make_shared<CellImageView>();
    earphoneImage_->setContentMode(ui::UIViewContentModeScaleAspectFit);
    addSubview(earphoneImage_);

    likeBtn_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    likeBtn_->setImage(ui::Image::imageNamed("cell_like"), ui::UIControlStateNormal);
    // Each state has its own title, colour and image, so setSelected alone switches the whole
    // look.
    likeBtn_->setTitle("   喜欢", ui::UIControlStateNormal);
    likeBtn_->setTitleColor(look.soureColor, ui::UIControlStateNormal);
    likeBtn_->setImage(ui::Image::imageNamed("cell_like_hl"), ui::UIControlStateSelected);
    likeBtn_->setTitle("已喜欢", ui::UIControlStateSelected);
    likeBtn_->setTitleColor(RGBColor(205, 68, 73), ui::UIControlStateSelected);
    likeBtn_->titleLabel()->setFont(look.soureFont);
    likeBtn_->titleLabel()->setTextAlignment(ui::UITextAlignmentRight);
    likeBtn_->setImageEdgeInsets(kLikedInsets);
    addSubview(likeBtn_);
}

NewsCellIMGContentView::~NewsCellIMGContentView() {
    // Stops any image load still pending for the thumbnail before the view goes.
    UIImageViewNewsSetting::cancelCurrentImageLoad(*thumbnail_);
}

void NewsCellIMGContentView::startDraw() {
    NewsCellNoneContentView::startDraw();
    if (!likeTargetAdded_) {
        // The action names the view as its target, so it is added once the view is held.
        likeTargetAdded_ = true;
        std::weak_ptr<NewsCellIMGContentView> weak =
            std::static_pointer_cast<NewsCellIMGContentView>(shared_from_this());
        likeBtn_->addTarget(weak, "addLike", ns::bindWeak(weak, &NewsCellIMGContentView::addLike),
                            ui::UIControlEventTouchUpInside);
    }
    setBackgroundColor(ui::Color::whiteColor());
    auto info = std::dynamic_pointer_cast<NewsCellIMGInfo>(displayInfo());
    const AbstractPtr& item = contentData();
    // Without card layout info or an item, only the base drawing happens.
    if (!info || !item) return;
    fill(*titleLabel_, item->title(), info->titleFrame);
    fill(*contentLabel_, item->content(), info->contentFrame);
    bottemLine_->setFrame(info->lineFrame);
    fill(*sourceLabel_, item->source(), info->sourceFrame);

    thumbnail_->setFrame(info->thumnailViewFrame);
    // The placeholder shows until the item's picture arrives.
    UIImageViewNewsSetting::setImageWithUrl(thumbnail_, item->imageUrl(),
                                            ui::Image::imageNamed("feed_placeholder_large"));
    frontCoverImage_->setFrame(info->imageMaskFrame);
    // The badge is placed once per view: a view that drew a study item keeps it.
    if (std::dynamic_pointer_cast<SubjectAbstract>(item) && earphoneImage_->frame().size == ui::SizeZero) {
        earphoneImage_->setFrame({thumbnail_->frame().maxX() - 45, thumbnail_->frame().minY(), 45, 45});
        earphoneImage_->setImage(ui::Image::imageNamed("cell_earphone"));
    }
    likeBtn_->setFrame(info->likeFrame);
    // Cleared before the lookup, so a reused view does not show the previous item's like while the
    // answer is pending.
    likeBtn_->setSelected(false);
    checkLikeState();
}

void NewsCellIMGContentView::deselected() {
    NewsCellNoneContentView::deselected();
    // A button already liked stays as it is; only an unliked one is looked up again.
    if (!likeBtn_->isSelected()) checkLikeState();
}

void NewsCellIMGContentView::showLiked(bool liked) {
    likeBtn_->setSelected(liked);
    likeBtn_->setImageEdgeInsets(liked ? kLikedInsets : kNotLikedInsets);
}

void NewsCellIMGContentView::checkLikeState() {
    auto manager = sharedNewsManager();
    const AbstractPtr& item = contentData();
    if (!manager || !item) return;
    // Cleared only in the answer; until then addLike ignores taps.
    isChecking_ = true;
    std::weak_ptr<NewsCellIMGContentView> weak =
        std::static_pointer_cast<NewsCellIMGContentView>(shared_from_this());
    manager->checkLikedStateWithAbstractId(item->abstractId(), [weak](const Abstract::Text& id, bool liked) {
        auto self = weak.lock();
        if (!self) return;
        // An answer about an item the view no longer shows leaves the button off.
        const bool current = self->contentData() && self->contentData()->abstractId() == id;
        if (current && liked) ns::log("已被喜欢过");
        self->showLiked(current && liked);
        self->isChecking_ = false;
    });
}

void NewsCellIMGContentView::addLike() {
    // Taps while the lookup is pending are dropped.
    if (isChecking_) return;
    if (likeBtn_->isSelected()) {
        ns::log("已被喜欢过");
        return;
    }
    // Shown as liked only once stored: a like the store refused is told, and the button stays for another
    // try.
    if (!contentData()) return;
    auto manager = sharedNewsManager();
    if (!manager || !manager->setLikeWithAbstract(contentData())) {
        TipHandler::showTipOnlyTextWithNsstring(std::string(kTipLikeFailed));
        return;
    }
    // The card shows no count, so only the state and the pop change.
    showLiked(true);
    commitLikeAnimation();
}

void NewsCellIMGContentView::commitLikeAnimation() {
    auto window = ui::Application::sharedApplication().keyWindow();
    if (!window) return;
    auto pop = std::make_shared<ui::ImageView>(ui::Image::imageNamed("article_addLike"));
    // The pop lies over the whole window without taking touches.
    pop->setUserInteractionEnabled(false);
    pop->setCenter({window->bounds().midX(), window->bounds().midY()});
    window->addSubview(pop);
    pop->setTransform(ui::AffineTransformMakeScale(0, 0));
    // The animations hold the view, not the row: several pops may run at once.
    ui::View::animate(
        0.25, [pop] { pop->setTransform(ui::AffineTransformMakeScale(1.2, 1.2)); },
        [pop](bool) {
            ui::View::animate(
                0.1, [pop] { pop->setTransform(ui::AffineTransformIdentity); },
                [pop](bool) {
                    // Removal runs 1 s after the pop settles, through a weak binding, so a view
                    // that is already gone is skipped.
                    ns::performAfter(
                        pop, "removeFromSuperview", ns::Value(), 1.0,
                        ns::bindWeak(std::weak_ptr<ui::ImageView>(pop), &ui::ImageView::removeFromSuperview));
                });
        });
}
