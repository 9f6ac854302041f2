/*
 * Builds the browser's drop-down menu. Each factory passes its row titles and icon names to made,
 * which constructs the view and calls initSubviews. That lays a full-size closing button, a panel
 * sized to the row count with a stretched background, and one button per row holding a hairline,
 * an icon and a title. A row tap goes to menuBtnClick, which maps the row's tag to one of three
 * optional delegate interfaces.
 */
#include "Content/HXBrowserPopView.h"

#include "Render/Image.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"

namespace {

constexpr const char* kShareIcon = "browser_pop_share";
constexpr const char* kDownloadIcon = "browser_pop_download";
constexpr const char* kFavoriteIcon = "browser_pop_favorite";

// The row's hairline, and where its title starts left of the hairline's right end.
constexpr double kSeparatorWidth = 72;
constexpr double kTitleWidth = 38;

// Tags come from the title text, so a title other than the three constants gets tag 0, and its tap
// falls to the default case and does nothing.
long tagForTitle(const std::string& title) {
    if (title == kHXBrowserPopShareTitle) return HXBrowserPopView::kShareTag;
    if (title == kHXBrowserPopDownloadTitle) return HXBrowserPopView::kDownloadTag;
    if (title == kHXBrowserPopFavoriteTitle) return HXBrowserPopView::kFavoriteTag;
    return 0;
}

// Every factory shares this one build path; calling initSubviews again on the same view would add
// a second set of subviews.
std::shared_ptr<HXBrowserPopView> made(const ui::Rect& frame, const std::vector<std::string>& titles,
                                       const std::vector<std::string>& icons) {
    auto menu = std::make_shared<HXBrowserPopView>(frame);
    menu->initSubviews(titles, icons);
    return menu;
}

}  // namespace

HXBrowserPopView::HXBrowserPopView(const ui::Rect& frame) : ui::View(frame) {}

std::shared_ptr<HXBrowserPopView> HXBrowserPopView::initWithFrame(const ui::Rect& frame) {
    return made(frame, {kHXBrowserPopShareTitle, kHXBrowserPopDownloadTitle, kHXBrowserPopFavoriteTitle},
                {kShareIcon, kDownloadIcon, kFavoriteIcon});
}

std::shared_ptr<HXBrowserPopView> HXBrowserPopView::initNoDownLoadWithFrame(const ui::Rect& frame) {
    return made(frame, {kHXBrowserPopShareTitle, kHXBrowserPopFavoriteTitle}, {kShareIcon, kFavoriteIcon});
}

std::shared_ptr<HXBrowserPopView> HXBrowserPopView::initNoCollectWithFrame(const ui::Rect& frame) {
    return made(frame, {kHXBrowserPopShareTitle, kHXBrowserPopDownloadTitle}, {kShareIcon, kDownloadIcon});
}

std::shared_ptr<HXBrowserPopView> HXBrowserPopView::initOnlyShareWithFrame(const ui::Rect& frame) {
    return made(frame, {kHXBrowserPopShareTitle}, {kShareIcon});
}

void HXBrowserPopView::initSubviews(const std::vector<std::string>& titles,
                                    const std::vector<std::string>& icons) {
    // The menu owns its buttons through its subviews, so their actions hold the menu by a plain pointer.
    auto closer = std::make_shared<ui::Button>(bounds(), ui::UIButtonTypeCustom);
    // Any tap outside the panel lands on this full-bounds button, which only hides the menu. It
    // lies under the panel because it is added first.
    closer->addTarget(
        {}, "hide", [this](ui::Control&, ui::Event*) { hide(); }, ui::UIControlEventTouchUpInside);
    addSubview(closer);

    const double count = static_cast<double>(titles.size());
    // The height is 49 points per row plus the top inset, while rows are 48 points apart. Three
    // rows give a 154-point panel, with the rows ending at 7 + 144 = 151.
    panel_ = std::make_shared<ui::View>(ui::Rect{kPanelX, kPanelY, kPanelWidth, 49 * count + kRowTop});
    panel_->setBackgroundColor(ui::Color::clearColor());
    addSubview(panel_);

    auto background = std::make_shared<ui::ImageView>(panel_->bounds());
    background->setImage(ui::Image::imageNamed("pop_bg.png"));
    background->setContentMode(ui::UIViewContentModeScaleToFill);
    panel_->addSubview(background);

    for (std::size_t i = 0; i < titles.size(); ++i) {
        const double width = panel_->bounds().size.width;
        auto row = std::make_shared<ui::Button>(
            ui::Rect{0, kRowTop + kRowHeight * static_cast<double>(i), width, kRowHeight},
            ui::UIButtonTypeCustom);
        row->setTag(tagForTitle(titles[i]));
        // The lambda captures the raw row pointer rather than the shared one, so the row's own
        // action does not hold the row.
        ui::Button* rowView = row.get();
        row->addTarget(
            {}, "menuBtnClick:", [this, rowView](ui::Control&, ui::Event*) { menuBtnClick(*rowView); },
            ui::UIControlEventTouchUpInside);
        panel_->addSubview(row);

        // The hairline is centred in the row: in a 102-point panel it runs from x 15 to x 87.
        const double separatorX = (width - kSeparatorWidth) / 2;
        auto separator = std::make_shared<ui::View>(ui::Rect{separatorX, kRowHeight - 1, kSeparatorWidth, 1});
        separator->setBackgroundColor(ui::Color::blackColor());
        row->addSubview(separator);

        // A missing icon name or image gives a zero-size icon view, leaving the row with only its
        // title and hairline.
        ui::ImagePtr iconImage = i < icons.size() ? ui::Image::imageNamed(icons[i]) : nullptr;
        auto icon = std::make_shared<ui::ImageView>(iconImage);
        const ui::Size iconSize = iconImage ? iconImage->size() : ui::Size{0, 0};
        // The icon's left edge lines up with the start of the hairline, and the icon is centred
        // vertically: a 20-point icon sits at y 14.
        icon->setFrame({separatorX, (kRowHeight - iconSize.height) / 2, iconSize.width, iconSize.height});
        row->addSubview(icon);

        auto title = std::make_shared<ui::Label>(
            ui::Rect{separatorX + kSeparatorWidth - kTitleWidth, 0, kTitleWidth, kRowHeight});
        title->setText(titles[i]);
        title->setTextColor(ui::Color::whiteColor());
        title->setBackgroundColor(ui::Color::clearColor());
        row->addSubview(title);
    }
}

void HXBrowserPopView::menuBtnClick(const ui::View& button) {
    // The delegate is held weakly; once the owner is gone, row taps do nothing and the menu stays
    // open.
    auto owner = delegate();
    if (!owner) return;
    switch (button.tag()) {
        case kFavoriteTag:
            // The cast asks whether the owner implements this row's interface. Hiding comes before
            // the callback, so the owner sees the menu already hidden.
            if (auto answers = std::dynamic_pointer_cast<HXBrowserPopViewFavoriteDelegate>(owner)) {
                hide();
                answers->didClickToFavorite();
            }
            break;
        case kDownloadTag:
            if (auto answers = std::dynamic_pointer_cast<HXBrowserPopViewDownloadDelegate>(owner)) {
                hide();
                answers->didClickToDownload();
            }
            break;
        case kShareTag:
            if (auto answers = std::dynamic_pointer_cast<HXBrowserPopViewShareDelegate>(owner)) {
                hide();
                answers->didClickToShare();
            }
            break;
        default:
            break;
    }
}
