#include "Audio/PlayerSuperViewController.h"

#include "Content/NewsPageParts.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/Object.h"
#include "Model/Track.h"
#include "Render/Font.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Utility/UIImageCompatible.h"

namespace {

constexpr double kPhotoSide = 200;
constexpr double kGap = 20;
constexpr double kNameHeight = 24;

}  // namespace

const std::shared_ptr<PlayerViewController>& PlayerSuperViewController::playerViewController() {
    // Kept to the end of the process: its stream and timers are never torn down by exit.
    static const ns::NoDestructor<std::shared_ptr<PlayerViewController>> bar([] {
        auto made = std::make_shared<PlayerViewController>();
        made->setCurreMusicModelType(PlayerViewController::kSequential);
        made->setShouldReizeView(true);
        return made;
    }());
    return *bar;
}

PlayerSuperViewController::~PlayerSuperViewController() {
    // The music stops with the page; the bar stays for the next one.
    if (!playerMade_) return;
    const auto& bar = playerViewController();
    bar->stop();
    bar->resetPlayButton();
    if (bar->isViewLoaded()) bar->view()->removeFromSuperview();
}

void PlayerSuperViewController::setDisableDownLoadBtn(bool disable) {
    // The player takes the setting when it is made.
    if (!playerMade_) disableDownLoadBtn_ = disable;
}

void PlayerSuperViewController::initPlayerViewController(const std::vector<TrackPtr>& tracks,
                                                         long currentTrackIndex) {
    playerMade_ = true;
    tracks_ = tracks;
    currentTrackIndex_ = currentTrackIndex;
    const auto& bar = playerViewController();
    bar->setDisableDownLoadBtn(disableDownLoadBtn_);
    bar->setTracks(tracks);
    bar->setCurrentTrackIndex(static_cast<std::uint32_t>(currentTrackIndex < 0 ? 0 : currentTrackIndex));
}

void PlayerSuperViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The bar's controls are white: the page's dark picture lies under everything.
    auto background = std::make_shared<ui::ImageView>(view()->bounds());
    background->setImage(UIImageCompatible::compatibleImageNamedAndNameOf4Inch("music_bg", "music_bg-568"));
    view()->addSubview(background);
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
    nameLabel_->setTextColor(ui::Color::whiteColor());
    nameLabel_->setTextAlignment(ui::NSTextAlignmentCenter);
    view()->addSubview(nameLabel_);

    if (!playerMade_) return;
    const auto& bar = playerViewController();
    // Under the singer's name, which this page shows below the photo.
    const double barTop = nameLabel_->frame().origin.y + kNameHeight;
    bar->view()->setFrame({0, barTop, area.size.width, view()->bounds().size.height - barTop});
    view()->addSubview(bar->view());
    bar->start();
}
