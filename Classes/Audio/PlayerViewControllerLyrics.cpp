// The lyric half of the player bar: the reply of the music manager for the current track is parsed into the
// strip above the controls, and the strip follows the playing position every 0.1 s.

#include "Audio/MusicManager.h"
#include "Audio/PlayerViewController.h"
#include "Foundation/BindWeak.h"
#include "Foundation/TextHelpers.h"
#include "Model/Track.h"
#include "Render/Font.h"
#include "UIKit/TableViewCell.h"

namespace {

// showTime truncates the position to whole seconds, so the strip can move on at most once a
// second; polling ten times a second keeps that step close to the real second boundary.
constexpr double kFollowInterval = 0.1;
// With 20-point rows, 61 points shows about three lines (61 / 20 ≈ 3.05): the current line
// centred, with one line above and one below.
constexpr double kStripHeight = 61;
constexpr double kRowHeight = 20;

}  // namespace

// The observer is bound through a weak pointer, so the notification center does not keep the bar
// alive. shared_from_this requires the bar to be owned by a shared_ptr when this is called.
void PlayerViewController::addObserverForLRCNotification() {
    std::weak_ptr<PlayerViewController> weak =
        std::static_pointer_cast<PlayerViewController>(shared_from_this());
    lrcObserver_ = ns::NotificationCenter::defaultCenter().observe(
        MusicManager::requestMusicLRCSucceedNotificationName(), nullptr,
        ns::bindWeak(weak, &PlayerViewController::requestMusicLRCSucceed));
}

// Old lines are cleared first so they never show over the next track while its reply is pending.
// The reply comes back through requestMusicLRCSucceed and is matched by audioIndicate.
void PlayerViewController::reqesutLRCForcurrentTrack() {
    resetLRCData();
    const TrackPtr track = currentTrackData();
    if (!track) {
        if (LRCTableView_) LRCTableView_->removeFromSuperview();
        return;
    }
    std::optional<std::string> url;
    // A track without a lyrics file address sends nullopt; the track's indicate is still passed,
    // so the reply can be matched.
    if (track->audiomusicLRCFileUrl()) url = track->audiomusicLRCFileUrl()->absoluteString();
    MusicManager::sharedManager()->requestMusicLRC(url, track->audioIndicate());
}

void PlayerViewController::resetLRCData() {
    lyrics_ = LRCLyrics();
    if (LRCTableView_) LRCTableView_->reloadData();
}

void PlayerViewController::requestMusicLRCSucceed(const ns::Notification& notification) {
    // A reply missing its dictionary, its "indicate" text or its data, or whose data is empty or
    // not valid UTF-8, is dropped without any change.
    const auto object = notification.object.objectAs<ns::Dictionary>();
    if (!object) return;
    const std::optional<std::string> indicate = (*object)["indicate"].text();
    if (!indicate) return;
    // Every bar hears every reply: only the one for this bar's current track is taken.
    const TrackPtr track = currentTrackData();
    if (!track || track->audioIndicate() != indicate) return;
    const ns::Data* data = (*object)["musicLRCData"].data();
    if (!data || data->empty()) return;
    // A view over the notification's bytes; it is used only within this call.
    const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    if (!ns::isValidUTF8(text)) return;
    updateLRC(text);
}

void PlayerViewController::updateLRC(std::string_view text) {
    lyrics_ = LRCLyrics::parse(text);
    showLRCTable();
    std::weak_ptr<PlayerViewController> weak =
        std::static_pointer_cast<PlayerViewController>(shared_from_this());
    // Each accepted reply installs a fresh follow timer, bound weakly like the observer.
    lrcTimer_ = ns::ScheduledWork(ns::Timer::scheduledTimer(
        kFollowInterval, true, ns::bindWeak(weak, &PlayerViewController::showTime)));
}

void PlayerViewController::showLRCTable() {
    if (!LRCTableView_) {
        // Built lazily on the first lyrics, as wide as the bar's view is at that moment. The data
        // source and the delegate are aliasing pointers that share the bar's ownership.
        LRCTableView_ =
            std::make_shared<ui::TableView>(ui::Rect{0, 0, view()->bounds().size.width, kStripHeight});
        auto self = std::static_pointer_cast<PlayerViewController>(shared_from_this());
        LRCTableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
        LRCTableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
        LRCTableView_->setBackgroundColor(ui::Color::clearColor());
        LRCTableView_->setSeparatorStyle(ui::UITableViewCellSeparatorStyleNone);
    }
    // Added again on each call, because reqesutLRCForcurrentTrack removes the strip when there is
    // no track.
    view()->addSubview(LRCTableView_);
    LRCTableView_->reloadData();
}

void PlayerViewController::showTime() {
    const double position = streamer_ ? streamer_->currentTime() : 0;
    displaySondWord(static_cast<long>(position));
}

void PlayerViewController::displaySondWord(long second) {
    // When rowForSecond gives no row, the highlighted line stays where it was.
    if (const auto row = lyrics_.rowForSecond(second)) updateLrcTableView(*row);
}

void PlayerViewController::updateLrcTableView(long row) {
    // curreLRCLineNumber_ survives resetLRCData, so previous may lie beyond new, shorter lyrics;
    // e.g. previous 40 with 10 rows is not reloaded.
    const long previous = static_cast<long>(curreLRCLineNumber_);
    curreLRCLineNumber_ = static_cast<std::uint32_t>(row);
    if (!LRCTableView_) return;
    // Only the rows that lose or gain the current look change: reloading those two keeps the step cheap
    // ten times a second, whatever the length of the lyrics.
    if (previous != row) {
        std::vector<ui::IndexPath> changed{ui::IndexPath::indexPathForRow(row, 0)};
        if (previous < LRCTableView_->numberOfRowsInSection(0))
            changed.push_back(ui::IndexPath::indexPathForRow(previous, 0));
        LRCTableView_->reloadRowsAtIndexPaths(changed, ui::UITableViewRowAnimationNone);
    }
    // Selected on every tick, even when the row is unchanged, which keeps it scrolled to the
    // middle; cells use no selection style, so only the colour and size show the current row.
    LRCTableView_->selectRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0), true,
                                        ui::UITableViewScrollPositionMiddle);
}

long PlayerViewController::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/, long /*section*/) {
    return static_cast<long>(lyrics_.timeArray.size());
}

ui::TableViewCellPtr PlayerViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
    static const std::string kIdentifier = "LRCCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::UITableViewCellStyleDefault, kIdentifier);
        cell->setSelectionStyle(ui::UITableViewCellSelectionStyleNone);
        cell->setBackgroundColor(ui::Color::clearColor());
    }
    auto label = cell->textLabel();
    label->setText(lyrics_.textOfRow(indexPath.row));
    label->setTextAlignment(ui::NSTextAlignmentCenter);
    label->setBackgroundColor(ui::Color::clearColor());
    // Reused cells keep their old look, so colour and font are set on every call: the current row
    // is white at 15 pt, the others half-transparent white at 13 pt.
    const bool current = indexPath.row == static_cast<long>(curreLRCLineNumber_);
    label->setTextColor(current ? ui::Color::whiteColor() : ui::Color::colorWithWhite(1, 0.5));
    label->setFont(ui::Font::systemFontOfSize(current ? 15 : 13));
    return cell;
}

double PlayerViewController::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                              const ui::IndexPath& /*indexPath*/) {
    return kRowHeight;
}
