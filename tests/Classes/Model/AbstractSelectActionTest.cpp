// Opening an item: which screen each item class pushes, how it is set up from the further information, and
// the playlists built for songs and essays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Model/AbstractSelectAction.h"
#include "Model/ClassicAbstract.h"
#include "Model/DailyRecommandAbstract.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/NewsDataSource.h"
#include "Model/NoticeAbstract.h"
#include "Model/RecommandNewsAbstract.h"
#include "Model/RecordAbstract.h"
#include "Model/SubjectAbstract.h"
#include "Model/Track.h"
#include "Model/UIViewControllerNews.h"
#include "Model/VideoAbstract.h"
#include "UIKit/View.h"
#include "UIKit/ViewController.h"

namespace {

using Text = std::optional<std::string>;

// An empty optional prints as "(none)", so the call logs show a missing value instead of an empty
// one.
std::string text(const Text& t) {
    return t ? *t : "(none)";
}

// --- Stand-ins for the screens of the content and audio libraries, each writing down how it was set up.

class Browser : public ui::ViewController, public NewsBrowserControllerSetup {
public:
    std::string className() const override { return "NewsBrowserController"; }
    void initWithMainPageUrlString(const Text& u) override { url = u; }
    void setCurrentAbstract(const AbstractPtr& a) override { current = a; }
    void setIsFromMyCollect(bool f) override { fromCollect = f; }
    // Each setter only stores its argument, so a test can read back how the pushed screen was set
    // up.
    Text url;
    AbstractPtr current;
    bool fromCollect = false;
};

class SimpleBrowser : public ui::ViewController, public NewsSimpleBrowserControllerSetup {
public:
    std::string className() const override { return "NewsSimpleBrowserController"; }
    void initWithMainPageUrlString(const Text& u) override { url = u; }
    void setNavTitle(const Text& t) override { title = t; }
    Text url;
    Text title;
};

class Player : public ui::ViewController, public PlayerSuperViewControllerSetup {
public:
    std::string className() const override { return "PlayerSuperViewController"; }
    // Each setter appends one formatted entry, so tests can compare both the values and the order
    // of the calls.
    void setDisableDownLoadBtn(bool d) override {
        calls.push_back(std::string("disable:") + (d ? "YES" : "NO"));
    }
    void setSingerPhotoUrl(const Text& u) override { calls.push_back("photo:" + text(u)); }
    void setSingerName(const Text& n) override { calls.push_back("singer:" + text(n)); }
    void setSongtitle(const Text& t) override { calls.push_back("title:" + text(t)); }
    // The log records the track count and the start index as "count@index". The tracks are also
    // kept so their fields can be checked.
    void initPlayerViewController(const std::vector<TrackPtr>& t, long index) override {
        calls.push_back("tracks:" + std::to_string(t.size()) + "@" + std::to_string(index));
        tracks = t;
    }
    std::vector<std::string> calls;
    std::vector<TrackPtr> tracks;
};

class Reader : public ui::ViewController, public ClassicArticleControllerSetup {
public:
    std::string className() const override { return "ClassicArticleController"; }
    void initPlayerViewController(const std::vector<TrackPtr>& t, long i) override {
        tracks = t;
        index = i;
    }
    void setClassicAbstract(const std::shared_ptr<ClassicAbstract>& a) override { essay = a; }
    void setAbstractList(const std::vector<AbstractPtr>& l) override { list = l; }
    std::vector<TrackPtr> tracks;
    // -1 means initPlayerViewController was never called.
    long index = -1;
    std::shared_ptr<ClassicAbstract> essay;
    std::vector<AbstractPtr> list;
};

class Dialogue : public ui::ViewController, public DialogueViewControllerSetup {
public:
    std::string className() const override { return "DialogueViewController"; }
    void setSubjectAbstract(const std::shared_ptr<SubjectAbstract>& a) override { subject = a; }
    std::shared_ptr<SubjectAbstract> subject;
};

}  // namespace

// The model's tests open these in place of the real screens (see ProgramSetUp.cpp).
void installStandInScreens() {
    using AbstractScreens::maker;
    using AbstractScreens::screenOf;
    // Each factory calls make_shared, so every open yields a new recording screen, wrapped by
    // screenOf for its setup interface.
    maker<NewsBrowserControllerSetup>().install(
        [] { return screenOf<NewsBrowserControllerSetup>(std::make_shared<Browser>()); });
    maker<NewsSimpleBrowserControllerSetup>().install(
        [] { return screenOf<NewsSimpleBrowserControllerSetup>(std::make_shared<SimpleBrowser>()); });
    maker<PlayerSuperViewControllerSetup>().install(
        [] { return screenOf<PlayerSuperViewControllerSetup>(std::make_shared<Player>()); });
    maker<ClassicArticleControllerSetup>().install(
        [] { return screenOf<ClassicArticleControllerSetup>(std::make_shared<Reader>()); });
    maker<DialogueViewControllerSetup>().install(
        [] { return screenOf<DialogueViewControllerSetup>(std::make_shared<Dialogue>()); });
}

namespace {

// Every field a track copies is filled with a value derived from the id, so each track field can
// be traced back to its song.
std::shared_ptr<MusicAbstract> song(const std::string& id, const std::string& author) {
    auto s = std::make_shared<MusicAbstract>();
    s->setAbstractId(id);
    s->setTitle("title " + id);
    s->setAuthor(author);
    s->setImageUrl("http://img/" + id + ".jpg");
    s->setPlayURL("http://audio/" + id + ".mp3");
    s->setMusicLRCUrl("http://lrc/" + id + ".lrc");
    s->setDuration(180);
    return s;
}

// The list is stored as an ns::Array of item values. The index key is written only when the value
// is not missing, so passing ns::Value() tests the path with no index.
ns::Dictionary listInfo(const std::vector<AbstractPtr>& list, ns::Value index) {
    ns::Array array;
    for (const auto& item : list) array.push_back(ns::Value(item));
    ns::Dictionary info{{AbstractSelectAction::kFurtherInfoMusicList, ns::Value(std::move(array))}};
    if (!index.isMissing()) info.set(AbstractSelectAction::kFurtherInfoCurrentIndex, index);
    return info;
}

class AbstractSelectActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pushes are captured instead of shown. Each push must come from the fixture's sender and
        // be animated.
        AbstractScreens::pushRoute().replace(
            [this](ui::ViewController& from, const ui::ViewControllerPtr& next, bool animated) {
                EXPECT_EQ(&from, sender.get());
                EXPECT_TRUE(animated);
                pushed.push_back(next);
            });
    }

    // Returns null when nothing was pushed, when more than one screen was pushed, or when the
    // pushed screen is not a T. A null result therefore means "opened nothing" in the tests.
    template <class T>
    std::shared_ptr<T> open(const AbstractPtr& item, const ns::Dictionary& info = {}) {
        const std::size_t before = pushed.size();
        UIViewControllerNews::pushViewControllerWithAbstract(*sender, item, info);
        if (pushed.size() != before + 1) return nullptr;
        return std::dynamic_pointer_cast<T>(pushed.back());
    }

    // The sender is the screen every push must come from, checked by the route installed in SetUp.
    std::shared_ptr<ui::ViewController> sender = std::make_shared<ui::ViewController>();
    std::vector<ui::ViewControllerPtr> pushed;
};

// A RecordAbstract and a plain Abstract have no screen, so opening them must push nothing.
TEST_F(AbstractSelectActionTest, EachItemClassPushesItsScreen) {
    struct Case {
        AbstractPtr item;
        const char* screen;  // none: nothing is pushed
    } cases[] = {
        {std::make_shared<NewsAbstract>(), "NewsBrowserController"},
        {std::make_shared<DailyRecommandAbstract>(), "NewsBrowserController"},
        {std::make_shared<RecommandNewsAbstract>(), "NewsBrowserController"},
        {std::make_shared<VideoAbstract>(), "NewsBrowserController"},
        {std::make_shared<NoticeAbstract>(), "NewsSimpleBrowserController"},
        {std::make_shared<SubjectAbstract>(), "DialogueViewController"},
        {std::make_shared<RecordAbstract>(), nullptr},
        {std::make_shared<Abstract>(), nullptr},
    };
    for (const Case& c : cases) {
        // The link includes the class name, so a failure shows which item class misrouted.
        c.item->setLink("http://page/" + c.item->className());
        c.item->setTitle("标题");
        // Clearing per case makes each size check count only this item's push.
        pushed.clear();
        UIViewControllerNews::pushViewControllerWithAbstract(*sender, c.item);
        if (!c.screen) {
            EXPECT_TRUE(pushed.empty()) << c.item->className();
            continue;
        }
        ASSERT_EQ(pushed.size(), 1u) << c.item->className();
        EXPECT_EQ(pushed[0]->className(), c.screen) << c.item->className();
    }
}

TEST_F(AbstractSelectActionTest, ScreensAreSetUpFromTheItem) {
    auto article = std::make_shared<NewsAbstract>();
    article->setLink("http://page/1");
    auto browser = open<Browser>(article);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url, "http://page/1");
    // The browser keeps the same item object, not a copy of it.
    EXPECT_EQ(browser->current, article);

    // An item without a link still opens its browser, on no page.
    auto noLink = open<Browser>(std::make_shared<NewsAbstract>());
    ASSERT_TRUE(noLink);
    // The browser is given an empty optional, not an empty text.
    EXPECT_FALSE(noLink->url);

    auto notice = std::make_shared<NoticeAbstract>();
    notice->setLink("http://notice/1");
    notice->setTitle("通知");
    auto simple = open<SimpleBrowser>(notice);
    ASSERT_TRUE(simple);
    EXPECT_EQ(simple->url, "http://notice/1");
    // A notice's title becomes the simple browser's navigation title.
    EXPECT_EQ(simple->title, "通知");

    auto subject = std::make_shared<SubjectAbstract>();
    auto dialogue = open<Dialogue>(subject);
    ASSERT_TRUE(dialogue);
    EXPECT_EQ(dialogue->subject, subject);
}

// The flag accepts "1", 1 and "YES" as true. "0", "no" and a missing entry are false.
TEST_F(AbstractSelectActionTest, FavouritesFlagIsTheBooleanValueOfItsEntry) {
    struct Case {
        ns::Value value;
        bool expected;
    } cases[] = {{ns::Value("1"), true},  {ns::Value(1), true},     {ns::Value("YES"), true},
                 {ns::Value("0"), false}, {ns::Value("no"), false}, {ns::Value(), false}};
    for (const Case& c : cases) {
        ns::Dictionary info;
        // The missing case writes no key at all, which tests the absent-entry path and not a null
        // value.
        if (!c.value.isMissing()) info.set(AbstractSelectAction::kFurtherInfoIsFromMyCollect, c.value);
        auto browser = open<Browser>(std::make_shared<NewsAbstract>(), info);
        ASSERT_TRUE(browser) << c.value.description();
        EXPECT_EQ(browser->fromCollect, c.expected) << c.value.description();
    }
}

TEST_F(AbstractSelectActionTest, SongOpensTheMusicPageOnTheWholeList) {
    auto first = song("1", "甲");
    auto second = song("2", "乙");
    auto third = song("3", "丙");
    // Tapping the first row while the list says the second: the photo is the tapped song's, the rest the
    // row's.
    auto page = open<Player>(first, listInfo({first, second, third}, ns::Value(1)));
    ASSERT_TRUE(page);
    // The order is fixed: download enabled, then the photo from the tapped song, then the singer
    // and title from the indexed row, then all three tracks starting at index 1.
    EXPECT_EQ(page->calls, (std::vector<std::string>{"disable:NO", "photo:http://img/1.jpg", "singer:乙",
                                                     "title:title 2", "tracks:3@1"}));
    ASSERT_EQ(page->tracks.size(), 3u);
    const Track& track = *page->tracks[1];
    EXPECT_EQ(track.title(), "title 2");
    EXPECT_EQ(track.abstractId(), "2");
    EXPECT_EQ(track.author(), "乙");
    EXPECT_EQ(track.duration(), 180);
    EXPECT_EQ(track.imageUrl(), "http://img/2.jpg");
    EXPECT_EQ(track.playURL(), "http://audio/2.mp3");
    ASSERT_TRUE(track.audioFileURL());
    EXPECT_EQ(track.audioFileURL()->absoluteString(), "http://audio/2.mp3");
    ASSERT_TRUE(track.audiomusicLRCFileUrl());
    EXPECT_EQ(track.audiomusicLRCFileUrl()->absoluteString(), "http://lrc/2.lrc");
    EXPECT_EQ(track.musicLRCUrl(), "http://lrc/2.lrc");
    // A track's indicator is its item's id.
    EXPECT_EQ(track.audioIndicate(), "2");

    // A track is a song too; without an index the page starts on the first row.
    auto fromTrack = open<Player>(std::make_shared<Track>(), listInfo({first}, ns::Value()));
    ASSERT_TRUE(fromTrack);
    EXPECT_EQ(fromTrack->calls.back(), "tracks:1@0");
}

TEST_F(AbstractSelectActionTest, IndexOutsideTheListIsClampedAndAnEmptyListOpensNothing) {
    auto a = song("1", "甲");
    auto b = song("2", "乙");
    auto c = song("3", "丙");
    struct Case {
        ns::Value index;
        std::string expectedTracks;
        std::string expectedSinger;
    } cases[] = {{ns::Value(5), "tracks:3@2", "singer:丙"},
                 {ns::Value(-4), "tracks:3@0", "singer:甲"},
                 {ns::Value("2"), "tracks:3@2", "singer:丙"}};
    for (const Case& k : cases) {
        auto page = open<Player>(a, listInfo({a, b, c}, k.index));
        ASSERT_TRUE(page) << k.index.description();
        EXPECT_EQ(page->calls.back(), k.expectedTracks);
        // calls[2] is the singer entry, because the disable and photo entries always come first.
        EXPECT_EQ(page->calls[2], k.expectedSinger);
    }
    // An empty list pushes nothing, and so does opening a song with no further information.
    EXPECT_FALSE(open<Player>(a, listInfo({}, ns::Value(0))));
    EXPECT_FALSE(open<Player>(a));
    // Only the three clamped cases pushed, so the two failed opens added nothing.
    EXPECT_TRUE(pushed.size() == 3);
}

TEST_F(AbstractSelectActionTest, MixedListGivesOneTrackPerRow) {
    auto music = song("1", "甲");
    auto article = std::make_shared<NewsAbstract>();
    article->setAbstractId("9");
    article->setTitle("文章");
    ns::Dictionary info = listInfo({music, article}, ns::Value(0));
    // A raw text value is appended inside the dictionary's list, so a row holds something other
    // than an item.
    info.find(AbstractSelectAction::kFurtherInfoMusicList)->array()->push_back(ns::Value("not an item"));
    auto page = open<Player>(music, info);
    ASSERT_TRUE(page);
    // Every row yields a track, including the article and the non-item entry.
    ASSERT_EQ(page->tracks.size(), 3u);
    EXPECT_EQ(page->tracks[1]->title(), "文章");
    EXPECT_EQ(page->tracks[1]->audioIndicate(), "9");
    EXPECT_FALSE(page->tracks[1]->audioFileURL());
    // An article row carries its title and id but has no audio or lyric URL.
    EXPECT_FALSE(page->tracks[1]->audiomusicLRCFileUrl());
    // A non-item row gives an empty track with no title.
    EXPECT_FALSE(page->tracks[2]->title());
}

TEST_F(AbstractSelectActionTest, EssayOpensTheReaderWithAudioOnlyTracks) {
    auto essay = std::make_shared<ClassicAbstract>();
    essay->setAbstractId("e1");
    essay->setTitle("古文");
    essay->setPlayURL("http://audio/e1.mp3");
    auto other = std::make_shared<ClassicAbstract>();
    other->setAbstractId("e2");
    other->setPlayURL("not a url %zz");
    // The list order is other, essay, and the index picks the tapped essay at position 1.
    auto reader = open<Reader>(essay, listInfo({other, essay}, ns::Value(1)));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->index, 1);
    EXPECT_EQ(reader->essay, essay);
    // The reader receives the whole list unchanged, in the same order.
    EXPECT_EQ(reader->list, (std::vector<AbstractPtr>{other, essay}));
    ASSERT_EQ(reader->tracks.size(), 2u);
    // The other essay's track still carries its id even though its URL text cannot be parsed.
    EXPECT_FALSE(reader->tracks[0]->audioFileURL()) << "a malformed text gives no URL";
    EXPECT_EQ(reader->tracks[0]->audioIndicate(), "e2");
    ASSERT_TRUE(reader->tracks[1]->audioFileURL());
    EXPECT_EQ(reader->tracks[1]->audioFileURL()->absoluteString(), "http://audio/e1.mp3");
    EXPECT_FALSE(reader->tracks[1]->title()) << "an essay's track carries only its audio";
    EXPECT_FALSE(reader->tracks[1]->playURL());

    // An essay opened without a list pushes no reader.
    EXPECT_FALSE(open<Reader>(essay)) << "no list: nothing to play";
}

TEST_F(AbstractSelectActionTest, ScreenWithoutPushingFollowsTheOlderChoice) {
    // Each item is given a link, so a failed lookup is caused by its class and not by a missing
    // page.
    auto withLink = [](AbstractPtr item) {
        item->setLink("http://page");
        return item;
    };
    auto news = std::dynamic_pointer_cast<Browser>(
        AbstractSelectAction::getViewController(withLink(std::make_shared<NewsAbstract>())));
    ASSERT_TRUE(news);
    EXPECT_TRUE(news->current);
    auto video = std::dynamic_pointer_cast<Browser>(
        AbstractSelectAction::getViewController(withLink(std::make_shared<VideoAbstract>())));
    ASSERT_TRUE(video);
    // A news item's browser gets its current item, but a video item's browser does not.
    EXPECT_FALSE(video->current);
    // Built without pushing, a song yields a plain browser, not the player that pushing opens.
    EXPECT_TRUE(std::dynamic_pointer_cast<Browser>(AbstractSelectAction::getViewController(song("1", "甲"))));
    EXPECT_TRUE(std::dynamic_pointer_cast<SimpleBrowser>(
        AbstractSelectAction::getViewController(std::make_shared<NoticeAbstract>())));
    auto dialogue = std::dynamic_pointer_cast<Dialogue>(
        AbstractSelectAction::getViewController(std::make_shared<SubjectAbstract>()));
    ASSERT_TRUE(dialogue);
    // Built this way, the dialogue screen gets no subject.
    EXPECT_FALSE(dialogue->subject);
    EXPECT_FALSE(AbstractSelectAction::getViewController(std::make_shared<ClassicAbstract>()));
    EXPECT_FALSE(AbstractSelectAction::getViewController(std::make_shared<Abstract>()));
    // getViewController only builds screens, so none of these calls may push.
    EXPECT_TRUE(pushed.empty());
}

// An empty view type that serves only as the carousel argument.
class CarouselView : public ui::View {};

TEST_F(AbstractSelectActionTest, TappedFocusPictureOpensItsItemFromTheListScreen) {
    auto source = std::make_shared<NewsDataSource>();
    // The data source pushes from this screen, which makes the route's sender check pass.
    source->setViewController(sender);
    auto focus = std::make_shared<NewsAbstract>();
    focus->setLink("http://focus");
    CarouselView carousel;
    source->imageScrollView(carousel, focus);
    ASSERT_EQ(pushed.size(), 1u);
    auto browser = std::dynamic_pointer_cast<Browser>(pushed[0]);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->current, focus);
    // A focus picture is never marked as opened from favourites.
    EXPECT_FALSE(browser->fromCollect);

    // A screen that has gone opens nothing.
    source->setViewController(nullptr);
    // With no screen set, the tap must push nothing.
    source->imageScrollView(carousel, focus);
    EXPECT_EQ(pushed.size(), 1u);
}

}  // namespace
