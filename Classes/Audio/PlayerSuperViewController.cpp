#include "Audio/PlayerSuperViewController.h"

#include "Content/NewsPageParts.h"
#include "Foundation/Object.h"
#include "Model/Track.h"
#include "Render/Font.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Utility/UIColorHelper.h"
#include "Utility/UIImageCompatible.h"

namespace {

constexpr double kPhotoSide = 200;
constexpr double kGap = 20;
constexpr double kNameHeight = 24;

}  // namespace

void PlayerSuperViewController::setDisableDownLoadBtn(bool disable) {
    // The player takes the setting when it is made.
    if (!playerMade_) disableDownLoadBtn_ = disable;
}

void PlayerSuperViewController::initPlayerViewController(const std::vector<TrackPtr>& tracks,
                                                         long currentTrackIndex) {
    playerMade_ = true;
    tracks_ = tracks;
    currentTrackIndex_ = currentTrackIndex;
}

void PlayerSuperViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    NewsPageParts::addBackButton(*this);
    HXSetNavigationTitle(songtitle_.value_or(""), *this);

    const ui::Rect area = subviewFrame();
    // The photo itself comes with the image loading; until then the placeholder stands in its place.
    photoView_ = std::make_shared<ui::ImageView>(
        ui::Rect{(area.size.width - kPhotoSide) / 2, area.origin.y + kGap, kPhotoSide, kPhotoSide});
    photoView_->setImage(UIImageCompatible::compatibleImageNamed("feed_placeholder_large"));
    view()->addSubview(photoView_);

    nameLabel_ = std::make_shared<ui::Label>(
        ui::Rect{0, photoView_->frame().origin.y + kPhotoSide + kGap, area.size.width, kNameHeight});
    nameLabel_->setText(singerName_.value_or(""));
    nameLabel_->setFont(ui::Font::systemFontOfSize(18));
    nameLabel_->setTextColor(UIColorHelper::colorWithHex(0x333333));
    nameLabel_->setTextAlignment(ui::NSTextAlignmentCenter);
    view()->addSubview(nameLabel_);
}
