/*
 * Checks the archiving and basic rules of the item classes. fillCommon sets every shared field,
 * and expectCommon checks them after decoding. That shows which fields survive archiving and which
 * return as 0 or NO. roundTrip archives an item wrapped in ns::Value and unwraps the decoded
 * object as the same type. Other tests read the binary property list layout directly, decode
 * hand-built dictionaries to see how missing or mistyped keys are handled, and pin id-based
 * equality, the type-code-to-class mapping and the small predicates.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/PropertyListSerialization.h"
#include "Model/AbstractTypeCode.h"
#include "Model/Channel.h"
#include "Model/ClassicAbstract.h"
#include "Model/DailyRecommandAbstract.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/NoticeAbstract.h"
#include "Model/RecommandNewsAbstract.h"
#include "Model/SubjectAbstract.h"
#include "Model/Track.h"
#include "Model/VideoAbstract.h"

namespace {

// Mongolian and Chinese texts check that non-ASCII text survives encoding, and the negative
// likeNum checks that the sign is kept.
void fillCommon(Abstract& item) {
    item.setAbstractId("1024");
    item.setPublicDate("2014-01-02");
    item.setTitle("ᠮᠣᠩᠭᠣᠯ title");
    item.setContent("中文内容");
    item.setImageUrl("http://127.0.0.1:8765/a.png");
    item.setSource("source");
    item.setLink("http://127.0.0.1:8765/page.html");
    item.setHasVideo(true);
    item.setShowAsFocus(true);
    item.setTag("4");
    item.setLikeNum(-7);
    item.setIsShowChannleSource(true);
    item.setPosition(12);
}

void expectCommon(const Abstract& item) {
    EXPECT_EQ(item.abstractId(), "1024");
    EXPECT_EQ(item.publicDate(), "2014-01-02");
    EXPECT_EQ(item.title(), "ᠮᠣᠩᠭᠣᠯ title");
    EXPECT_EQ(item.content(), "中文内容");
    EXPECT_EQ(item.imageUrl(), "http://127.0.0.1:8765/a.png");
    EXPECT_EQ(item.source(), "source");
    EXPECT_EQ(item.link(), "http://127.0.0.1:8765/page.html");
    EXPECT_TRUE(item.hasVideo());
    EXPECT_TRUE(item.showAsFocus());
    EXPECT_EQ(item.tag(), "4");
    EXPECT_EQ(item.likeNum(), -7);
    // Never archived: they come back as 0 and NO whatever they were.
    EXPECT_FALSE(item.isShowChannleSource());
    EXPECT_EQ(item.position(), 0);
}

// objectAs<T> gives null when the decoded object is not a T, which the caller asserts against.
template <class T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<T>& item) {
    ns::Data data = ns::KeyedArchiver::archivedDataWithRootObject(ns::Value(item));
    return ns::KeyedUnarchiver::unarchiveObjectWithData(data).template objectAs<T>();
}

TEST(Abstract, EveryItemClassComesBackAsItselfWithItsFields) {
    struct Case {
        std::shared_ptr<Abstract> item;
        std::function<void(const Abstract&)> expectOwn;
    };
    auto record = [](auto item) {
        item->setAuthor("singer");
        // 1<<40 (1099511627776) does not fit in 32 bits, so it checks that duration is stored and
        // archived at 64 bits.
        item->setDuration(1LL << 40);
        item->setPlayURL("http://127.0.0.1:8765/a.mp3");
        return item;
    };
    auto expectRecord = [](const Abstract& decoded) {
        const auto* item = dynamic_cast<const RecordAbstract*>(&decoded);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->author(), "singer");
        EXPECT_EQ(item->duration(), 1LL << 40);
        EXPECT_EQ(item->playURL(), "http://127.0.0.1:8765/a.mp3");
    };
    // Music checks every record field and adds its lyric URL.
    auto expectMusic = [expectRecord](const Abstract& decoded) {
        expectRecord(decoded);
        EXPECT_EQ(dynamic_cast<const MusicAbstract&>(decoded).musicLRCUrl(), "http://127.0.0.1:8765/a.lrc");
    };
    auto music = [record](auto item) {
        record(item)->setMusicLRCUrl("http://127.0.0.1:8765/a.lrc");
        return item;
    };
    // The track's file URL, indicator and artist are all set, yet the test expects each to decode
    // as none.
    auto track = music(std::make_shared<Track>());
    track->setAudioFileURL(ns::URL::URLWithString("file:///tmp/a.mp3"));
    track->setAudioIndicate("1024");
    track->setArtist("not archived");

    auto video = std::make_shared<VideoAbstract>();
    auto info = std::make_shared<VideoInfo>();
    info->setPlayUrl("http://127.0.0.1:8765/v.mp4");
    info->setCoverImageUrl("http://127.0.0.1:8765/v.png");
    info->setDuration(61);
    // 1<<33 (8589934592) checks that the play count keeps 64 bits through archiving.
    info->setPlayNumber(1LL << 33);
    video->setVideoInfo(info);

    auto nothingOwn = [](const Abstract&) {};
    const Case cases[] = {
        {std::make_shared<Abstract>(), nothingOwn},
        {std::make_shared<NewsAbstract>(), nothingOwn},
        {std::make_shared<DailyRecommandAbstract>(), nothingOwn},
        {std::make_shared<RecommandNewsAbstract>(), nothingOwn},
        {std::make_shared<SubjectAbstract>(), nothingOwn},
        {std::make_shared<NoticeAbstract>(), nothingOwn},
        {record(std::make_shared<RecordAbstract>()), expectRecord},
        {record(std::make_shared<ClassicAbstract>()), expectRecord},
        {music(std::make_shared<MusicAbstract>()), expectMusic},
        {track,
         [expectMusic](const Abstract& decoded) {
             expectMusic(decoded);
             const auto& item = dynamic_cast<const Track&>(decoded);
             EXPECT_EQ(item.audioFileURL(), std::nullopt);
             EXPECT_EQ(item.audioIndicate(), std::nullopt);
             EXPECT_EQ(item.artist(), std::nullopt);
         }},
        {video,
         [](const Abstract& decoded) {
             auto decodedInfo = decoded.videoInfo();
             ASSERT_TRUE(decodedInfo);
             EXPECT_EQ(decodedInfo->playUrl(), "http://127.0.0.1:8765/v.mp4");
             EXPECT_EQ(decodedInfo->coverImageUrl(), "http://127.0.0.1:8765/v.png");
             EXPECT_EQ(decodedInfo->duration(), 61);
             EXPECT_EQ(decodedInfo->playNumber(), 1LL << 33);
         }},
    };
    // Each case fills the shared fields, archives, decodes, and then runs its own checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->className());
        fillCommon(*c.item);
        auto decoded = roundTrip(c.item);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->className(), c.item->className());
        // Both the class name and the dynamic type must match, so decoding may not fall back to a
        // base class.
        EXPECT_EQ(typeid(*decoded), typeid(*c.item));
        expectCommon(*decoded);
        c.expectOwn(*decoded);
    }
}

TEST(Abstract, AnItemBlobIsABinaryPropertyListNamingItsClassAndKeys) {
    auto track = std::make_shared<Track>();
    track->setAbstractId("7");
    track->setMusicLRCUrl("http://127.0.0.1:8765/a.lrc");
    ns::Data data = ns::KeyedArchiver::archivedDataWithRootObject(ns::Value(track));
    ASSERT_GE(data.size(), 8u);
    // The first 8 bytes are the binary property list signature.
    EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "bplist00");

    auto plist = ns::PropertyListSerialization::propertyListWithData(data);
    ASSERT_TRUE(plist);
    // The root object is under "$top", with its class name in "$class" and its fields under
    // "$values" by key name.
    const ns::Value& top = (*plist)["$top"];
    EXPECT_EQ(top["$class"], ns::Value("Track"));
    EXPECT_EQ(top["$values"]["Abstract_id"], ns::Value("7"));
    EXPECT_EQ(top["$values"]["kMusicAbstract_LRCUrl"], ns::Value("http://127.0.0.1:8765/a.lrc"));
    // Unset texts write no key, so they decode as none rather than as empty texts.
    EXPECT_TRUE(top["$values"]["Abstract_title"].isMissing());
}

TEST(Abstract, MissingOrMistypedKeysDecodeAsNoneNoAndZero) {
    // The id is a number and the title is data, both the wrong type, and the flag is the text
    // "yes".
    ns::Dictionary values{{"Abstract_id", 5},
                          {"Abstract_title", ns::Data{1}},
                          {"Abstract_hasVideo", "yes"},
                          {"kMusicAbstract_LRCUrl", "http://a/b.lrc"}};
    ns::Value encoded(ns::Dictionary{{"$class", "MusicAbstract"}, {"$values", ns::Value(values)}});
    auto item = ns::KeyedUnarchiver::decodedValue(encoded).objectAs<MusicAbstract>();
    ASSERT_TRUE(item);
    // A mistyped value is not converted: the id and title decode as none, and the text flag
    // decodes as NO.
    EXPECT_EQ(item->abstractId(), std::nullopt);
    EXPECT_EQ(item->title(), std::nullopt);
    EXPECT_FALSE(item->hasVideo());
    EXPECT_EQ(item->likeNum(), 0);
    // Missing keys give 0 or none, while the one well-typed key still decodes.
    EXPECT_EQ(item->playURL(), std::nullopt);
    EXPECT_EQ(item->musicLRCUrl(), "http://a/b.lrc");
}

TEST(Abstract, EqualityFollowsTheIdAcrossClasses) {
    auto news = std::make_shared<NewsAbstract>();
    auto music = std::make_shared<MusicAbstract>();
    auto noId = std::make_shared<SubjectAbstract>();
    auto otherNoId = std::make_shared<Track>();
    auto channel = std::make_shared<Channel>();
    news->setAbstractId("12");
    music->setAbstractId("12");
    channel->setCId("12");

    // Equality compares only the id, so a news item and a music item with id "12" are equal in
    // both directions.
    EXPECT_TRUE(news->isEqual(music.get()));
    EXPECT_TRUE(music->isEqual(news.get()));
    // Two items with no id count as equal, and an item with no id never equals one that has an id.
    EXPECT_TRUE(noId->isEqual(otherNoId.get()));
    EXPECT_FALSE(news->isEqual(noId.get()));
    EXPECT_FALSE(noId->isEqual(news.get()));
    // A channel with the same id, a plain text and null are never equal to an item.
    EXPECT_FALSE(news->isEqual(channel.get()));
    EXPECT_FALSE(news->isEqual(ns::Value("12")));
    EXPECT_FALSE(news->isEqual(nullptr));
    music->setAbstractId("012");
    // Ids are compared as text, so "012" does not equal "12".
    EXPECT_FALSE(news->isEqual(music.get()));

    EXPECT_TRUE(Abstract::isAbstract(ns::Value(music)));
    EXPECT_FALSE(Abstract::isAbstract(ns::Value(channel)));
    EXPECT_FALSE(Abstract::isAbstract(ns::Value("12")));
}

TEST(Abstract, TypeCodeChoosesTheItemClass) {
    struct Case {
        std::optional<std::string> code;
        const char* className;
    };
    // The code is read as a leading integer after spaces: "04" and " 4abc" both mean 4. A negative
    // number, leading letters, an empty text, no code, or a number too big to read all give
    // NewsAbstract.
    const Case cases[] = {
        {"9", "SubjectAbstract"},
        {"4", "MusicAbstract"},
        {"04", "MusicAbstract"},
        {" 4abc", "MusicAbstract"},
        {"10", "DailyRecommandAbstract"},
        {"1", "RecommandNewsAbstract"},
        {"13", "NoticeAbstract"},
        {"2", "NewsAbstract"},
        {"-4", "NewsAbstract"},
        {"abc4", "NewsAbstract"},
        {"", "NewsAbstract"},
        {std::nullopt, "NewsAbstract"},
        {"99999999999999999999", "NewsAbstract"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.value_or("(none)"));
        EXPECT_EQ(AbstractTypeCode::abstractClassType(c.code), c.className);
        auto item = AbstractTypeCode::createAbstractWithId(c.code);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->className(), c.className);
        // The code chooses the class but is not stored as the new item's id.
        EXPECT_EQ(item->abstractId(), std::nullopt);
    }
    // Code 10 makes a recommended item, and code 1 does not, although its class name also mentions
    // recommendation.
    EXPECT_TRUE(AbstractTypeCode::createAbstractWithId("10")->isRecommand());
    EXPECT_FALSE(AbstractTypeCode::createAbstractWithId("1")->isRecommand());
}

TEST(Abstract, SourceImageAndWebTests) {
    struct Case {
        std::optional<std::string> source;
        bool hasSource;
    };
    // Some whitespace-only texts count as a source and others do not: two spaces count, one or
    // three do not, and empty or none do not.
    for (const Case& c : {Case{"新华社", true}, Case{" ", false}, Case{"   ", false}, Case{"  ", true},
                          Case{"", false}, Case{std::nullopt, false}}) {
        NewsAbstract item;
        item.setSource(c.source);
        EXPECT_EQ(item.hasSource(), c.hasSource) << "'" << c.source.value_or("(none)") << "'";
    }
    NewsAbstract item;
    EXPECT_FALSE(item.hasImage());
    // An empty image URL counts as no image.
    item.setImageUrl("");
    EXPECT_FALSE(item.hasImage());
    item.setImageUrl("http://a/b.png");
    EXPECT_TRUE(item.hasImage());
    // An id of the form "news-web-12" marks the item as web news.
    item.setAbstractId("news-web-12");
    EXPECT_TRUE(item.isWebNews());
    EXPECT_EQ(item.videoInfo(), nullptr);
}

}  // namespace
