/*
 * Routes a tapped item to the screen that shows it. selectAction tests the item's dynamic class,
 * most derived first, then builds the matching screen through AbstractScreens::make, sets it up
 * and pushes it from the sender. It answers the pushed controller, or null. Songs and essays also
 * need the whole list from the further information. playlist turns each list element into a Track
 * with a fill function for that kind, and currentIndex clamps the requested row so the screen
 * starts on an existing track. getViewController makes a similar choice by class but only builds
 * the screen.
 */
#include "Model/AbstractSelectAction.h"

#include <algorithm>

#include "Foundation/Thread.h"
#include "Foundation/URL.h"
#include "Model/ClassicAbstract.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/NoticeAbstract.h"
#include "Model/RecommandNewsAbstract.h"
#include "Model/RecordAbstract.h"
#include "Model/SubjectAbstract.h"
#include "Model/Track.h"
#include "Model/VideoAbstract.h"
#include "UIKit/ViewController.h"

namespace AbstractSelectAction {

namespace {

using Text = std::optional<std::string>;

// Answers a shared static empty array when the key is missing or holds no array, so callers can
// iterate and index without a null check. The returned reference is valid only as long as
// furtherInfo, unless it is the empty array.
const ns::Array& listOf(const ns::Dictionary& furtherInfo) {
    static const ns::Array kEmpty;
    const ns::Array* list = furtherInfo[kFurtherInfoMusicList].array();
    return list ? *list : kEmpty;
}

// An absent or malformed text gives no URL.
std::optional<ns::URL> urlOf(const Text& text) {
    if (!text) return std::nullopt;
    return ns::URL::URLWithString(*text);
}

// The fill function is the only difference between the song and the essay playlists. Each element
// gets its own fresh Track.
std::vector<TrackPtr> playlist(const ns::Dictionary& furtherInfo, void (*fill)(Track&, const Abstract&)) {
    std::vector<TrackPtr> tracks;
    for (const ns::Value& element : listOf(furtherInfo)) {
        auto track = std::make_shared<Track>();
        // An element that is no item still takes its place, as an empty track.
        if (auto item = element.objectAs<Abstract>()) fill(*track, *item);
        tracks.push_back(std::move(track));
    }
    return tracks;
}

// The common Abstract fields are copied first, then the record-only ones. The audio URL is built
// from the play URL just set on the track, so that line must stay after the RecordAbstract block.
void fillSongTrack(Track& track, const Abstract& item) {
    track.setTitle(item.title());
    track.setAbstractId(item.abstractId());
    track.setContent(item.content());
    track.setSource(item.source());
    track.setImageUrl(item.imageUrl());
    track.setLink(item.link());
    // Fields only songs carry stay empty for the other items of a mixed list.
    if (const auto* record = dynamic_cast<const RecordAbstract*>(&item)) {
        track.setPlayURL(record->playURL());
        track.setAuthor(record->author());
        track.setDuration(record->duration());
    }
    Text lyric;
    // Only a MusicAbstract carries a lyric address. For any other item lyric stays empty, giving
    // both an empty lyric URL and an empty lyric text.
    if (const auto* song = dynamic_cast<const MusicAbstract*>(&item)) lyric = song->musicLRCUrl();
    track.setAudioFileURL(urlOf(track.playURL()));
    track.setAudiomusicLRCFileUrl(urlOf(lyric));
    track.setMusicLRCUrl(lyric);
    track.setAudioIndicate(item.abstractId());
}

// Essay tracks get only the audio URL from a record's play URL and the item's id as indicator.
// Every other field stays as a fresh Track has it.
void fillEssayTrack(Track& track, const Abstract& item) {
    Text play;
    if (const auto* record = dynamic_cast<const RecordAbstract*>(&item)) play = record->playURL();
    track.setAudioFileURL(urlOf(play));
    track.setAudioIndicate(item.abstractId());
}

// Pushes animated and hands the same screen back, so each caller can return it in one expression.
std::shared_ptr<ui::ViewController> push(ui::ViewController& sender,
                                         std::shared_ptr<ui::ViewController> screen) {
    AbstractScreens::pushViewController(sender, screen, true);
    return screen;
}

// Returns null without pushing when the list is empty (currentIndex gives none) or the music page
// cannot be made. Example: a three-song list asking for index 7 starts the player on track 2.
std::shared_ptr<ui::ViewController> openSong(const AbstractPtr& song, ui::ViewController& sender,
                                             const ns::Dictionary& furtherInfo) {
    std::vector<TrackPtr> tracks = musicPlaylist(furtherInfo);
    auto index = currentIndex(furtherInfo, tracks.size());
    if (!index) return nullptr;
    auto page = AbstractScreens::make<PlayerSuperViewControllerSetup>();
    if (!page) return nullptr;
    page.setup->setDisableDownLoadBtn(false);
    // The photo is the tapped item's; the name and title are those of the row the page starts on.
    if (auto current = listOf(furtherInfo)[*index].objectAs<Abstract>()) {
        page.setup->setSingerPhotoUrl(song->imageUrl());
        auto record = std::dynamic_pointer_cast<RecordAbstract>(current);
        // The singer name comes only from a record row; any other row sets no name.
        page.setup->setSingerName(record ? record->author() : std::nullopt);
        page.setup->setSongtitle(current->title());
    }
    page.setup->initPlayerViewController(tracks, *index);
    return push(sender, page.controller);
}

// Uses the same guards as openSong. The reader gets the essay playlist, the tapped essay and the
// list's items, element by element.
std::shared_ptr<ui::ViewController> openEssay(const std::shared_ptr<ClassicAbstract>& essay,
                                              ui::ViewController& sender, const ns::Dictionary& furtherInfo) {
    std::vector<TrackPtr> tracks = classicPlaylist(furtherInfo);
    auto index = currentIndex(furtherInfo, tracks.size());
    if (!index) return nullptr;
    auto reader = AbstractScreens::make<ClassicArticleControllerSetup>();
    if (!reader) return nullptr;
    reader.setup->initPlayerViewController(tracks, *index);
    reader.setup->setClassicAbstract(essay);
    std::vector<AbstractPtr> list;
    // Elements that are no item become null entries rather than being dropped, so this list stays
    // aligned with the tracks, which also keep one entry per element.
    for (const ns::Value& element : listOf(furtherInfo)) list.push_back(element.objectAs<Abstract>());
    reader.setup->setAbstractList(list);
    return push(sender, reader.controller);
}

// Builds a news browser on the item's link without pushing it. withCurrentAbstract also hands it
// the item. simpleBrowser below does the same with an optional navigation title.
std::shared_ptr<ui::ViewController> articleBrowser(const AbstractPtr& item, bool withCurrentAbstract) {
    auto browser = AbstractScreens::make<NewsBrowserControllerSetup>();
    if (!browser) return nullptr;
    browser.setup->initWithMainPageUrlString(item->link());
    if (withCurrentAbstract) browser.setup->setCurrentAbstract(item);
    return browser.controller;
}

std::shared_ptr<ui::ViewController> simpleBrowser(const AbstractPtr& notice, bool withTitle) {
    auto browser = AbstractScreens::make<NewsSimpleBrowserControllerSetup>();
    if (!browser) return nullptr;
    browser.setup->initWithMainPageUrlString(notice->link());
    if (withTitle) browser.setup->setNavTitle(notice->title());
    return browser.controller;
}

// True for the three classes that open the article browser. Callers test it after their other
// branches, so a subclass matched earlier never reaches it.
bool opensArticle(const AbstractPtr& item) {
    return std::dynamic_pointer_cast<NewsAbstract>(item) ||
           std::dynamic_pointer_cast<RecommandNewsAbstract>(item) ||
           std::dynamic_pointer_cast<VideoAbstract>(item);
}

}  // namespace

// Reads the requested row (0 when absent) and clamps it to 0…listCount−1. For listCount 4, −2
// becomes 0 and 9 becomes 3. The empty check must come first, because a list of 0 would give an
// upper bound below the lower one.
std::optional<long> currentIndex(const ns::Dictionary& furtherInfo, std::size_t listCount) {
    if (listCount == 0) return std::nullopt;
    const long asked = furtherInfo[kFurtherInfoCurrentIndex].integerValue();
    return std::clamp(asked, 0L, static_cast<long>(listCount) - 1);
}

std::vector<TrackPtr> musicPlaylist(const ns::Dictionary& furtherInfo) {
    return playlist(furtherInfo, &fillSongTrack);
}

// Fills one fresh track exactly as musicPlaylist fills each element, for a caller with a single
// item.
TrackPtr songTrack(const Abstract& item) {
    auto track = std::make_shared<Track>();
    fillSongTrack(*track, item);
    return track;
}

std::vector<TrackPtr> classicPlaylist(const ns::Dictionary& furtherInfo) {
    return playlist(furtherInfo, &fillEssayTrack);
}

std::shared_ptr<ui::ViewController> selectAction(const AbstractPtr& abstract, ui::ViewController& sender,
                                                 const ns::Dictionary& furtherInfo) {
    NS_ASSERT_MAIN_THREAD();
    if (!abstract) return nullptr;
    // Most derived first: a track is a song, a song and an essay are records, which open nothing themselves.
    if (std::dynamic_pointer_cast<MusicAbstract>(abstract)) return openSong(abstract, sender, furtherInfo);
    if (auto essay = std::dynamic_pointer_cast<ClassicAbstract>(abstract))
        return openEssay(essay, sender, furtherInfo);
    // Returning here keeps the remaining record subclasses out of the branches below.
    if (std::dynamic_pointer_cast<RecordAbstract>(abstract)) return nullptr;
    if (auto subject = std::dynamic_pointer_cast<SubjectAbstract>(abstract)) {
        auto study = AbstractScreens::make<DialogueViewControllerSetup>();
        if (!study) return nullptr;
        study.setup->setSubjectAbstract(subject);
        return push(sender, study.controller);
    }
    if (std::dynamic_pointer_cast<NoticeAbstract>(abstract)) {
        auto browser = simpleBrowser(abstract, true);
        return browser ? push(sender, browser) : nullptr;
    }
    if (opensArticle(abstract)) {
        auto browser = AbstractScreens::make<NewsBrowserControllerSetup>();
        if (!browser) return nullptr;
        browser.setup->initWithMainPageUrlString(abstract->link());
        browser.setup->setCurrentAbstract(abstract);
        // The favourites flag is read as a boolean, false when absent. Only the article browser
        // receives it.
        browser.setup->setIsFromMyCollect(furtherInfo[kFurtherInfoIsFromMyCollect].boolValue());
        return push(sender, browser.controller);
    }
    return nullptr;
}

// Tests classes in its own order. Songs get the article browser without the item; other records
// get nothing; subjects get a dialogue screen that is not given the subject. Notices get the
// simple browser without a title, videos the article browser without the item, and the remaining
// article classes the browser with the item.
std::shared_ptr<ui::ViewController> getViewController(const AbstractPtr& abstract) {
    if (!abstract) return nullptr;
    if (std::dynamic_pointer_cast<MusicAbstract>(abstract)) return articleBrowser(abstract, false);
    if (std::dynamic_pointer_cast<RecordAbstract>(abstract)) return nullptr;  // essays and dialogue lines
    if (std::dynamic_pointer_cast<SubjectAbstract>(abstract))
        return AbstractScreens::make<DialogueViewControllerSetup>().controller;
    if (std::dynamic_pointer_cast<NoticeAbstract>(abstract)) return simpleBrowser(abstract, false);
    if (std::dynamic_pointer_cast<VideoAbstract>(abstract)) return articleBrowser(abstract, false);
    if (opensArticle(abstract)) return articleBrowser(abstract, true);
    return nullptr;
}

}  // namespace AbstractSelectAction
