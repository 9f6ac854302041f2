#pragma once
// Opening an item is double dispatch: a screen hands the tapped item and its further information to
// UIViewControllerNews, which sends the item selectAction; the item's class then picks the screen that shows
// it, sets it up and pushes it, animated, from the sending screen.
//
//   item class                                       screen
//   MusicAbstract, Track                             the music page, on the list's songs
//   ClassicAbstract                                  the classic-essay reader, on the list's essays
//   SubjectAbstract                                  the dialogue study screen
//   NoticeAbstract                                   the simple browser on the item's link
//   NewsAbstract (DailyRecommandAbstract),           the article browser on the item's link
//   RecommandNewsAbstract, VideoAbstract
//   Abstract, RecordAbstract                         none: nothing happens
//
// Playlists: one track per element of the list, in list order, so that track i belongs to row i. An index
// outside the list is moved to its nearest end, and a song or essay without a list (or with an empty one)
// opens nothing: there would be nothing to play. Main thread (debug builds check it).

#include <memory>
#include <vector>

#include "Foundation/Value.h"
#include "Model/Abstract.h"
#include "Model/AbstractScreens.h"

namespace ui {
class ViewController;
}

namespace AbstractSelectAction {

// Further-information keys.
// Whether the item was opened from the favourites list (its boolean value; NO when absent).
inline constexpr const char* kFurtherInfoIsFromMyCollect = "isFromeMyCollect";
// The whole list the tapped item belongs to, in list order.
inline constexpr const char* kFurtherInfoMusicList = "musiclist";
// The tapped item's row in that list (its integer value; 0 when absent).
inline constexpr const char* kFurtherInfoCurrentIndex = "curreIndex";

// selectAction:furtherInfo: — answers the screen pushed, none when the item opens nothing.
std::shared_ptr<ui::ViewController> selectAction(const AbstractPtr& abstract, ui::ViewController& sender,
                                                 const ns::Dictionary& furtherInfo = {});
// The item's screen without pushing it (an earlier, simpler choice no screen uses any more).
std::shared_ptr<ui::ViewController> getViewController(const AbstractPtr& abstract);

// The songs' playlist: every field of a song copied into its track, audio and lyric URLs made from its texts.
std::vector<TrackPtr> musicPlaylist(const ns::Dictionary& furtherInfo);
// One song's track as the playlist makes it.
TrackPtr songTrack(const Abstract& item);
// The essays' playlist: each track carries only the audio URL and the item's id.
std::vector<TrackPtr> classicPlaylist(const ns::Dictionary& furtherInfo);
// The list's index clamped into it; none for an empty list.
std::optional<long> currentIndex(const ns::Dictionary& furtherInfo, std::size_t listCount);

}  // namespace AbstractSelectAction
