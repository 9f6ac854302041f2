// The content parsers over fixture replies: which item each record becomes, and which replies count as
// malformed.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Foundation/JSONSerialization.h"
#include "Model/AbstractsParser.h"
#include "Model/ClassicAbstract.h"
#include "Model/MusicAbstract.h"
#include "Model/SubjectParser.h"

namespace {

// Reads a reply fixture from the replies folder and parses it. A fixture that does not parse fails
// the test under its own name, yet an empty ns::Value still comes back so the caller's checks run
// and report too.
ns::Value fixture(const std::string& name) {
    std::ifstream in(std::string(DQ_FIXTURES_DIR) + "/replies/" + name);
    std::stringstream text;
    text << in.rdbuf();
    auto value = ns::JSONSerialization::JSONObjectWithData(text.str());
    EXPECT_TRUE(value) << name;
    return value.value_or(ns::Value());
}

// Unlike fixture, this raises no failure of its own: text that does not parse quietly becomes an
// empty ns::Value.
ns::Value json(std::string_view text) {
    return ns::JSONSerialization::JSONObjectWithData(text).value_or(ns::Value());
}

using Text = std::optional<std::string>;

// The fixture's records come back in their order, so each parsed item is checked against the row
// of the table at the same index.
TEST(AbstractsParser, EachRecordBecomesTheItemItsTypeSelects) {
    AbstractsParser parser;
    const auto items = parser.parseAbstractListWithDict(fixture("article_list_page.json"));
    ASSERT_FALSE(parser.hasError());

    struct Expected {
        const char* id;
        const char* className;
        Text title, publicDate, content, link, imageUrl, tag;
        bool hasVideo;
        int likeNum;
    };
    // The records without an id (missing, empty) are skipped; numbers in text fields arrive as decimal text.
    const Expected expected[] = {
        {"101", "RecommandNewsAbstract", "\"传统手工艺\"展览开幕", "2014-03-05", "正文<一>&二",
         "http://h/pages/article/1.html", "http://h/pic/1.jpg", "1", true, 12},
        {"102", "MusicAbstract", "山间的小路", "2014-03-06", std::nullopt, std::nullopt,
         "http://h/pic/cover-1.jpg", "4", false, 7},
        {"103", "DailyRecommandAbstract", "清晨的集市", "201403", "每日推荐", "http://h/pages/article/2.html",
         "http://h/pic/2.jpg", "10", true, 0},
        {"104", "NoticeAbstract", "欢迎使用本应用", "2014-03-08", "系统消息", "http://h/pages/notice/1.html",
         "http://h/pic/3.jpg", "13", false, 0},
        {"105", "NewsAbstract", "湖畔徒步一日游", "2014-03-09", "游记", "http://h/pages/article/3.html",
         std::nullopt, "2", false, 0},
        {"106", "SubjectAbstract", "学习", std::nullopt, "内容", std::nullopt, std::nullopt, "09", false, 0},
        {"107", "NewsAbstract", "没有类型的记录", std::nullopt, std::nullopt, std::nullopt,
         "http://h/pic/4.jpg", std::nullopt, true, 0},
    };
    // Asserted before the loop, so a missing or extra item stops the test here instead of indexing
    // past either array.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Expected& e = expected[i];
        const AbstractPtr& item = items[i];
        // Labels every failure below with the record's id, so a mismatch names the record it came
        // from.
        SCOPED_TRACE(e.id);
        EXPECT_EQ(item->abstractId(), Text(e.id));
        // The class is chosen by the record's type field. Entry 107 has no type and still becomes
        // a NewsAbstract, so an untyped record falls back to that class.
        EXPECT_EQ(item->className(), e.className);
        EXPECT_EQ(item->title(), e.title);
        EXPECT_EQ(item->publicDate(), e.publicDate);
        // Entry 102 expects no content and no link: as a song, its CONTENT is taken as the lyrics
        // address instead.
        EXPECT_EQ(item->content(), e.content);
        EXPECT_EQ(item->link(), e.link);
        EXPECT_EQ(item->imageUrl(), e.imageUrl);
        EXPECT_EQ(item->tag(), e.tag);
        EXPECT_EQ(item->hasVideo(), e.hasVideo);
        EXPECT_EQ(item->likeNum(), e.likeNum);
    }
    // A song reads its lyrics from CONTENT and its audio from CONTENT_URL.
    auto song = std::dynamic_pointer_cast<MusicAbstract>(items[1]);
    // Stops here if the cast fails, so the song's own getters below are never called through a
    // null pointer.
    ASSERT_TRUE(song);
    EXPECT_EQ(song->musicLRCUrl(), Text("http://h/lyrics/song-1.lrc"));
    EXPECT_EQ(song->playURL(), Text("http://h/music/song-1.mp3"));
    EXPECT_EQ(song->author(), Text("阿木"));
}

// An absent, empty or null LIST, or a reply without RESULT, is an empty success. A nonzero RESULT,
// a root that is not an object, or any field of the wrong kind fails the whole reply. For example,
// "LIKE_NUM an object" holds a record with a valid id, yet it yields no items at all.
TEST(AbstractsParser, MalformedRepliesAreErrorsAndEmptyOnesAreNot) {
    struct Case {
        std::string name;
        ns::Value reply;
        bool hasError;
        std::size_t count;
    };
    const Case cases[] = {
        {"no LIST", json(R"({"RESULT":0})"), false, 0},
        {"empty LIST", json(R"({"RESULT":0,"LIST":[]})"), false, 0},
        {"null LIST", json(R"({"RESULT":0,"LIST":null})"), false, 0},
        {"no RESULT", json(R"({"LIST":[{"ID":1}]})"), false, 1},
        {"RESULT as text", json(R"({"RESULT":"0","LIST":[{"ID":1}]})"), false, 1},
        {"only records without id", json(R"({"RESULT":0,"LIST":[{"TITLE":"x"}]})"), false, 0},
        {"RESULT 1", json(R"({"RESULT":1,"LIST":[{"ID":1}]})"), true, 0},
        {"root array", json(R"([{"ID":1}])"), true, 0},
        {"no reply", ns::Value(), true, 0},
        {"LIST not an array", fixture("malformed_list_not_array.json"), true, 0},
        {"element not an object", fixture("malformed_element_not_object.json"), true, 0},
        {"TITLE an array", fixture("malformed_title_array.json"), true, 0},
        {"LIKE_NUM an object", json(R"({"RESULT":0,"LIST":[{"ID":1,"LIKE_NUM":{}}]})"), true, 0},
        {"ID a bool", json(R"({"RESULT":0,"LIST":[{"ID":true}]})"), true, 0},
    };
    // Each case gets a new parser, so an error raised by one reply cannot show up in the next
    // case's hasError.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AbstractsParser parser;
        const auto items = parser.parseAbstractListWithDict(c.reply);
        EXPECT_EQ(parser.hasError(), c.hasError);
        EXPECT_EQ(items.size(), c.count);
        // The code and message are the same in every case, including the ones without an error.
        // Only hasError tells the outcomes apart.
        EXPECT_EQ(parser.errorCode(), -99999);
        EXPECT_EQ(parser.errorMessage(), Text("数据格式错误"));
    }
}

// Ids are compared as text, so the number 1 and the text "1" are the same id and only the first
// record ("a") is kept. The record without an id is dropped, which leaves 2 of the 4.
TEST(AbstractsParser, CollectionKeepsTheFirstOfEqualIds) {
    AbstractsParser parser;
    const auto items = parser.abstractsWithAbstractCollection(
        *json(R"([{"ID":1,"TITLE":"a"},{"ID":"1","TITLE":"b"},{"ID":2},{"TITLE":"no id"}])").array());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->title(), Text("a"));
    EXPECT_EQ(items[1]->abstractId(), Text("2"));
}

// A separate SubjectParser is used for each reply kind. The parser keeps its error state between
// calls, so one parse cannot mark the next.
TEST(SubjectParser, CategoriesItemsEssaysAndDialogueLines) {
    SubjectParser categories;
    const auto channels = categories.parseSubjectChannelsWithDict(fixture("study_categories.json"));
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0]->cId(), Text("9"));
    EXPECT_EQ(channels[0]->name(), Text("日常会话篇"));
    EXPECT_EQ(channels[0]->level(), Text("初级"));
    EXPECT_EQ(channels[0]->normalImageUrl(), Text("http://h/pic/category-9.png"));
    EXPECT_EQ(channels[0]->likeNum(), 128);
    EXPECT_EQ(channels[1]->cId(), Text("7"));
    EXPECT_EQ(channels[1]->level(), std::nullopt);  // an empty text reads as absent
    EXPECT_EQ(channels[1]->likeNum(), 56);

    // Study items keep their texts and dates as sent, and ignore the essay fields.
    SubjectParser study;
    // Reads the same study_items fixture as the essay parse further down. The two parsers differ
    // only in which fields they take from it.
    const auto items = study.parseSubjectAbstractsWithDict(fixture("study_items.json"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->className(), "SubjectAbstract");
    EXPECT_EQ(items[0]->abstractId(), Text("9010"));
    EXPECT_EQ(items[0]->title(), Text("Ama lo sai"));
    // The content is kept exactly as sent: "&amp;" is not unescaped into "&".
    EXPECT_EQ(items[0]->content(), Text("你好&amp;再见"));
    EXPECT_EQ(items[0]->publicDate(), Text("20140301"));
    EXPECT_EQ(items[0]->link(), std::nullopt);
    EXPECT_EQ(items[0]->tag(), std::nullopt);
    EXPECT_EQ(items[1]->imageUrl(), std::nullopt);

    SubjectParser classic;
    // Parsing the same records as essays also yields a link and an audio address. The plain study
    // items above leave the link absent.
    const auto essays = classic.parseClassicAbstractsWithDict(fixture("study_items.json"));
    ASSERT_EQ(essays.size(), 2u);
    auto essay = std::dynamic_pointer_cast<ClassicAbstract>(essays[0]);
    ASSERT_TRUE(essay);
    EXPECT_EQ(essay->link(), Text("http://h/pages/essay/1.html"));
    EXPECT_EQ(essay->playURL(), Text("http://h/essay/essay-1.mp3"));

    SubjectParser dialogue;
    // Dialogue lines become RecordAbstract items, with an audio address and a source. The second
    // line has no source, and it reads as absent.
    const auto lines = dialogue.parseRecordAbstractsWithDict(fixture("dialogue_lines.json"));
    ASSERT_EQ(lines.size(), 2u);
    auto line = std::dynamic_pointer_cast<RecordAbstract>(lines[0]);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->className(), "RecordAbstract");
    EXPECT_EQ(line->abstractId(), Text("101"));
    EXPECT_EQ(line->playURL(), Text("http://h/dialogue/line-1.mp3"));
    EXPECT_EQ(line->title(), Text("Ama lo sai"));
    EXPECT_EQ(line->content(), Text("你好！"));
    EXPECT_EQ(line->source(), Text("ama lo sai"));
    EXPECT_EQ(lines[1]->abstractId(), Text("102"));
    EXPECT_EQ(lines[1]->source(), std::nullopt);

    // These are a LIST that is not an array, an element that is not an object, and a record whose
    // field holds an object. Each one must give an empty result and set the error flag.
    const ns::Value malformed[] = {fixture("malformed_list_not_array.json"),
                                   fixture("malformed_element_not_object.json"),
                                   json(R"({"RESULT":0,"LIST":[{"ID":1,"TARVEK":{"x":1}}]})")};
    for (const ns::Value& reply : malformed) {
        SubjectParser parser;
        // The reply's description labels the failure, since these cases carry no names of their
        // own.
        EXPECT_TRUE(parser.parseSubjectAbstractsWithDict(reply).empty()) << reply.description();
        EXPECT_TRUE(parser.hasError()) << reply.description();
    }
}

}  // namespace
