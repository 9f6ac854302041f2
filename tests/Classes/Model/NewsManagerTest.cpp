// The data manager against the demo server on loopback, through the real queues: the first page of a channel
// from the server, the same page again from DQ_Articles, later pages by cursor, and every kind of bad reply.

#include <gtest/gtest.h>

#include <mutex>

#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Sandbox.h"
#include "Foundation/Thread.h"
#include "Model/CacheManager.h"
#include "Model/NewsAbstract.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/SubjectChannel.h"
#include "support/DemoContentServer.h"
#include "tools/demo-server/DemoServer.h"

namespace {

using Text = std::optional<std::string>;

// One observed list notification: its userInfo and whether it was posted on the main thread.
struct Posted {
    ns::Dictionary userInfo;
    bool onMain = false;
};

// A plain Channel with the given cId, as opposed to a SubjectChannel, so its rows and request key
// use the news form.
ChannelPtr channelWithId(const std::string& cId) {
    auto channel = std::make_shared<Channel>();
    channel->initWithName("频道", cId);
    return channel;
}

// A NewsAbstract with id and title, used to fill stored pages directly.
AbstractPtr item(const std::string& id, const std::string& title = "标题") {
    auto made = std::make_shared<NewsAbstract>();
    made->setAbstractId(id);
    made->setTitle(title);
    return made;
}

std::vector<std::string> idsOf(const NewsManager::AbstractList& items) {
    std::vector<std::string> ids;
    for (const auto& i : items) ids.push_back(i->abstractId().value_or("?"));
    return ids;
}

// Takes ids from a notification's list value. Anything that is not an array yields no ids.
std::vector<std::string> idsOf(const ns::Value& list) {
    std::vector<std::string> ids;
    if (const ns::Array* array = list.array()) {
        for (const ns::Value& v : *array) ids.push_back(v.objectAs<Abstract>()->abstractId().value_or("?"));
    }
    return ids;
}

// A process start against the demo server's sample content (support/DemoContentServer.h).
class NewsManagerTest : public ::testing::Test, protected testing_support::DemoContentServer {
protected:
    // Starts the demo content server and a manager on the shared core. It then records every list
    // notification together with the thread it arrived on.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startDemoContent());
        manager = newsManagerOf(*CoreDunMar::sharedCore());
        ASSERT_TRUE(manager);
        token = ns::NotificationCenter::defaultCenter().addObserverForName(
            kGetAbstractsList_Notification, nullptr, nullptr, [this](const ns::Notification& note) {
                // The mutex guards posted because the observer runs on whatever thread posts,
                // while the test reads the vector from the main loop.
                std::lock_guard lock(mutex);
                posted.push_back({note.userInfo, ns::isMainThread()});
            });
    }

    void TearDown() override {
        // The observer captures this, so it is removed before the fixture goes away and before the
        // server stops.
        ns::NotificationCenter::defaultCenter().removeObserver(token);
        stopDemoContent();
    }

    // Runs the main loop until `count` notifications in all have arrived.
    std::vector<Posted> waitForPosts(std::size_t count) {
        EXPECT_TRUE(ns::testing::spinUntil([&] {
            std::lock_guard lock(mutex);
            return posted.size() >= count;
        }));
        // Returns a copy taken under the lock, so callers can index it while later posts still
        // arrive.
        std::lock_guard lock(mutex);
        return posted;
    }
    Posted askAndWait(const ChannelPtr& channel, const Text& cursor, int page, bool refresh) {
        // Counting the posts before the request lets the function return the notification this
        // call caused. If none came, it returns a default Posted whose onMain is false.
        const std::size_t before = postCount();
        manager->getAbstractsListWithChannel(channel, cursor, page, 20, refresh);
        auto all = waitForPosts(before + 1);
        return all.size() > before ? all[before] : Posted{};
    }
    std::size_t postCount() {
        std::lock_guard lock(mutex);
        return posted.size();
    }

    NewsManager::AbstractList stored(const ChannelPtr& channel, int page) {
        // Reads the page on the news queue, as the manager does, and returns once the read has
        // run.
        return manager->news_queue()->sync(
            [&] { return manager->getAbstractsWithChannelFromDB(channel, page, 20); });
    }
    void store(const NewsManager::AbstractList& items, const ChannelPtr& channel, int page) {
        manager->news_queue()->sync([&] { manager->setAbstractsToDB(items, channel, page, 20); });
    }

    std::shared_ptr<NewsManager> manager;
    ns::NotificationCenter::ObserverToken token;
    std::mutex mutex;
    std::vector<Posted> posted;
};

TEST_F(NewsManagerTest, FirstPageComesFromTheServerThenFromTheStoreAndTheNextPageByCursor) {
    const ChannelPtr channel = channelWithId("10");

    // Page 1: from the server.
    const Posted first = askAndWait(channel, std::nullopt, 1, false);
    EXPECT_TRUE(first.onMain);
    const ns::Dictionary& info = first.userInfo;
    EXPECT_EQ(info[futherKey_Channel].objectAs<Channel>(), channel);  // the same object, not a copy
    // A server answer carries page size and content length. The repeat from the store below
    // carries neither, which tells the two paths apart.
    EXPECT_EQ(info[kFutherKeyPage].text(), Text("1"));
    EXPECT_EQ(info[futherKey_PageSize].text(), Text("20"));
    EXPECT_GT(info[kFutherKeyContentLength].integerValue(), 1000);
    EXPECT_EQ(info[receive_result].text(), Text(data_correct));
    EXPECT_EQ(info[http_responsecode].text(), Text("200"));
    const std::vector<std::string> page1 = idsOf(info[futherKey_AbstractsList]);
    ASSERT_EQ(page1.size(), 20u);
    // The demo channel 10 lists ids descending, so page 1 holds 10046 down to 10027.
    EXPECT_EQ(page1.front(), "10046");
    EXPECT_EQ(page1.back(), "10027");
    EXPECT_EQ(info[futherKey_AbstractsList][0].objectAs<Abstract>()->className(), "DailyRecommandAbstract");
    // The clock is manual, so a successful server page sets the channel's refresh date to exactly
    // "now".
    EXPECT_EQ(channel->lastRefreshDate(), std::optional(ns::Date::now()));

    // The server saw the deciphered fields of the page request.
    auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "mavelotte/article_list.json");
    ASSERT_TRUE(requests[0].fields);
    EXPECT_EQ(*requests[0].fields,
              (ns::Dictionary{
                  {"TYPE", "10"}, {"PAGE_SIZE", "20"}, {"CURSOR", "0"}, {"USER_ID", "0"}, {"FROM", "1.0"}}));
    // The query is the envelope alone.
    EXPECT_EQ(requests[0].query.rfind("key=", 0), 0u);
    EXPECT_EQ(requests[0].query.find('&'), std::string::npos);

    // Page 1 again: from DQ_Articles, no request; ordered by id, descending.
    const Posted again = askAndWait(channel, std::nullopt, 1, false);
    EXPECT_TRUE(again.onMain);
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(again.userInfo[receive_result].text(), Text(data_correct));
    EXPECT_EQ(again.userInfo[http_responsecode].text(), Text("200"));
    EXPECT_EQ(again.userInfo[kFutherKeyPage].text(), Text("1"));
    EXPECT_EQ(again.userInfo[futherKey_Channel].objectAs<Channel>(), channel);
    EXPECT_FALSE(again.userInfo.contains(futherKey_PageSize));
    EXPECT_FALSE(again.userInfo.contains(kFutherKeyContentLength));
    EXPECT_EQ(idsOf(again.userInfo[futherKey_AbstractsList]), page1);

    // Page 2: the last listed item's id as cursor, never a page number.
    const Posted second = askAndWait(channel, page1.back(), 2, false);
    EXPECT_EQ(second.userInfo[kFutherKeyPage].text(), Text("2"));
    EXPECT_EQ(idsOf(second.userInfo[futherKey_AbstractsList]).front(), "10026");
    requests = server->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ((*requests[1].fields)["CURSOR"].text(), Text("10027"));
    EXPECT_FALSE(requests[1].fields->contains("PAGE"));
    // Storing page 2 did not disturb page 1; both hold twenty rows.
    EXPECT_EQ(stored(channel, 2).size(), 20u);
    EXPECT_EQ(stored(channel, 1).size(), 20u);

    // Past the last page: a correct reply without items.
    const Posted end = askAndWait(channel, "10001", 4, false);
    EXPECT_EQ(end.userInfo[receive_result].text(), Text(no_news));
    EXPECT_FALSE(end.userInfo.contains(futherKey_AbstractsList));
}

TEST_F(NewsManagerTest, RefreshAlwaysAsksTheServerAndPageOneReplacesEveryStoredPage) {
    const ChannelPtr channel = channelWithId("2");
    store({item("9"), item("8")}, channel, 1);
    store({item("7")}, channel, 2);

    // refresh true goes to the server even though page 1 is stored. The demo channel 2 then
    // supplies eight items.
    const Posted refreshed = askAndWait(channel, std::nullopt, 1, true);
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_EQ(refreshed.userInfo[receive_result].text(), Text(data_correct));
    EXPECT_EQ(stored(channel, 1).size(), 8u);
    // The older pages went with the old page 1, so page 2 goes to the server again.
    EXPECT_TRUE(stored(channel, 2).empty());
}

TEST_F(NewsManagerTest, StudyCategoryPagesGoToTheirOwnPathAndRows) {
    auto essays = std::make_shared<SubjectChannel>();
    essays->setCId("7");
    const Posted page = askAndWait(essays, std::nullopt, 1, false);
    EXPECT_EQ(page.userInfo[receive_result].text(), Text(data_correct));
    const ns::Value& list = page.userInfo[futherKey_AbstractsList];
    ASSERT_EQ(list.count(), 6u);
    EXPECT_EQ(list[0].objectAs<Abstract>()->className(), "ClassicAbstract");
    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 1u);
    // A SubjectChannel is asked for on the study path, with its cId sent as STUDY_ID.
    EXPECT_EQ(requests[0].path, "mavelotte/studyContentList.json");
    EXPECT_EQ((*requests[0].fields)["STUDY_ID"].text(), Text("7"));

    // The same id as a plain channel has rows of its own.
    EXPECT_EQ(stored(essays, 1).size(), 6u);
    EXPECT_TRUE(stored(channelWithId("7"), 1).empty());
    // Store rows are keyed "subject_7" and "news_7", so the same numeric id in the two channel
    // kinds never shares rows.
    EXPECT_EQ(NewsManager::cIdForChannel(essays), "subject_7");
    EXPECT_EQ(NewsManager::cIdForChannel(channelWithId("7")), "news_7");
    EXPECT_EQ(manager->requestKeyForSubjectChannel(essays), "subjectChannel_7");
    EXPECT_EQ(manager->requestKeyForChannel(channelWithId("7")), "channel_7");
}

TEST_F(NewsManagerTest, EveryBadReplyIsAnnouncedAndLeavesTheStoredPageAlone) {
    struct Case {
        std::string name;
        demo::ScriptedReply reply;
        Text responseCode;
        Text result;  // none: a failed request carries no receive_result
        bool replacesPage;
    };
    // Builds a scripted reply with status, content type and body, each case naming all three.
    auto reply = [](int status, std::string contentType, std::string body) {
        demo::ScriptedReply r;
        r.status = status;
        r.contentType = std::move(contentType);
        r.body = std::move(body);
        return r;
    };
    demo::ScriptedReply dropped;
    dropped.drop = true;
    // About six thousand items of over three hundred bytes each make a body of roughly two
    // megabytes. It must still parse as a correct page.
    std::string large = R"({"RESULT":0,"LIST":[)";
    for (int i = 0; i < 6000; ++i) {
        large += (i ? "," : "") + std::string(R"({"ID":)") + std::to_string(100000 + i) +
                 R"(,"TYPE":2,"TITLE":"很长的回复里的一条","CONTENT":")" + std::string(300, 'x') + "\"}";
    }
    large += "]}";
    const std::string good = R"({"RESULT":0,"LIST":[{"ID":5,"TYPE":2,"TITLE":"新"}]})";
    // The content type decides parsing: JSON labelled text/plain is treated as a failed request,
    // while JSON labelled text/html is parsed. RESULT "0" as text and a missing RESULT both count
    // as success.
    const Case cases[] = {
        {"body not JSON", reply(200, "application/json", "<html>oops</html>"), "200", std::nullopt, false},
        {"JSON labelled text/plain", reply(200, "text/plain", good), "200", std::nullopt, false},
        {"JSON labelled text/html", reply(200, "text/html", good), "200", data_correct, true},
        {"root array", reply(200, "application/json", R"([{"ID":5}])"), "200", data_error, false},
        {"RESULT 1", reply(200, "application/json", R"({"RESULT":1,"LIST":[{"ID":5}]})"), "200", data_error,
         false},
        {"RESULT as text 0", reply(200, "application/json", R"({"RESULT":"0","LIST":[{"ID":5}]})"), "200",
         data_correct, true},
        {"no RESULT", reply(200, "application/json", R"({"LIST":[{"ID":5}]})"), "200", data_correct, true},
        {"empty body", reply(200, "application/json", ""), "200", data_error, false},
        {"LIST not an array", reply(200, "application/json", R"({"RESULT":0,"LIST":{"ID":5}})"), "200",
         data_error, false},
        {"element not an object", reply(200, "application/json", R"({"RESULT":0,"LIST":[{"ID":5},7]})"),
         "200", data_error, false},
        {"title of the wrong kind",
         reply(200, "application/json", R"({"RESULT":0,"LIST":[{"ID":5,"TITLE":{}}]})"), "200", data_error,
         false},
        {"404", reply(404, "text/html", "not found"), "404", std::nullopt, false},
        {"500", reply(500, "application/json", R"({"RESULT":0})"), "500", std::nullopt, false},
        {"dropped connection", dropped, "0", std::nullopt, false},
        {"very large reply", reply(200, "application/json", large), "200", data_correct, true},
    };
    const ChannelPtr channel = channelWithId("3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same stored page {2, 1}, so what follows shows whether that
        // case replaced it.
        store({item("2", "旧"), item("1", "旧")}, channel, 1);
        server->pushReply("mavelotte/article_list.json", c.reply);
        // refresh true makes every case reach the server rather than being answered from the
        // store.
        const Posted note = askAndWait(channel, std::nullopt, 1, true);
        EXPECT_TRUE(note.onMain);
        EXPECT_EQ(note.userInfo[http_responsecode].text(), c.responseCode);
        EXPECT_EQ(note.userInfo[receive_result].text(), c.result);
        // Whatever went wrong, the screen can tell which request it was.
        EXPECT_EQ(note.userInfo[futherKey_Channel].objectAs<Channel>(), channel);
        EXPECT_EQ(note.userInfo[kFutherKeyPage].text(), Text("1"));
        EXPECT_EQ(note.userInfo[futherKey_PageSize].text(), Text("20"));
        const std::vector<std::string> after = idsOf(stored(channel, 1));
        if (c.replacesPage) {
            // A successful case replaced the stored page. It no longer reads back as {2, 1}.
            EXPECT_NE(after, (std::vector<std::string>{"2", "1"}));
        } else {
            EXPECT_EQ(after, (std::vector<std::string>{"2", "1"}));
            EXPECT_FALSE(note.userInfo.contains(futherKey_AbstractsList));
        }
    }
    // Exactly one notification per case: no bad reply is announced twice or left unannounced.
    EXPECT_EQ(postCount(), std::size(cases));
}

TEST_F(NewsManagerTest, CorrectReplyWithoutItemsEmptiesTheChannel) {
    const ChannelPtr channel = channelWithId("5");
    store({item("3")}, channel, 1);
    store({item("2")}, channel, 2);
    const auto before = channel->lastRefreshDate();
    demo::ScriptedReply empty;
    empty.body = R"({"RESULT":0})";
    server->pushReply("mavelotte/article_list.json", empty);
    const Posted note = askAndWait(channel, std::nullopt, 1, true);
    // RESULT 0 with no LIST counts as a correct but empty reply. It clears both stored pages yet
    // leaves the refresh date where it was.
    EXPECT_EQ(note.userInfo[receive_result].text(), Text(no_news));
    EXPECT_TRUE(stored(channel, 1).empty());
    EXPECT_TRUE(stored(channel, 2).empty());
    EXPECT_EQ(channel->lastRefreshDate(), before);
}

TEST_F(NewsManagerTest, MissingChannelDoesNothing) {
    manager->getAbstractsListWithChannel(nullptr, 1, 20, true);
    // The empty sync waits for anything queued on the news queue. runUntilIdle then drains the
    // main loop, so a late post or request would be counted.
    manager->news_queue()->sync([] {});
    ns::testing::runUntilIdle();
    EXPECT_EQ(postCount(), 0u);
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(NewsManagerTest, StoredPagesReadBackByIdEachOnce) {
    const ChannelPtr channel = channelWithId("6");
    // Page 2 is stored twice, in opposite orders. Reading it back gives each id once, in numeric
    // order.
    store({item("9"), item("100"), item("10")}, channel, 1);
    store({item("30"), item("31")}, channel, 2);
    store({item("31"), item("30")}, channel, 2);
    // Ids compare as numbers: 100 before 10 before 9.
    EXPECT_EQ(idsOf(stored(channel, 1)), (std::vector<std::string>{"100", "10", "9"}));
    EXPECT_EQ(idsOf(stored(channel, 2)), (std::vector<std::string>{"31", "30"}));

    // Three stored rows for a page of twenty are the whole page: served without a request.
    const Posted note = askAndWait(channel, std::nullopt, 1, false);
    EXPECT_EQ(idsOf(note.userInfo[futherKey_AbstractsList]).size(), 3u);
    // Three rows were stored for page 1, so no request was made and the server count stays zero.
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(NewsManagerTest, TypeCodesChooseTheItemClass) {
    struct Case {
        Text code;
        const char* className;
    };
    // "09" maps like "9", so codes are compared as numbers. Unknown, empty or missing codes fall
    // back to NewsAbstract.
    const Case cases[] = {
        {"9", "SubjectAbstract"},       {"4", "MusicAbstract"},   {"10", "DailyRecommandAbstract"},
        {"1", "RecommandNewsAbstract"}, {"13", "NoticeAbstract"}, {"09", "SubjectAbstract"},
        {"abc", "NewsAbstract"},        {"2", "NewsAbstract"},    {"", "NewsAbstract"},
        {std::nullopt, "NewsAbstract"}};
    for (const Case& c : cases) {
        EXPECT_EQ(NewsManager::abstractClassType(c.code), c.className) << c.code.value_or("none");
        // The class name chosen and the class of the object created agree for every code.
        EXPECT_EQ(manager->createAbstractWithId(c.code)->className(), c.className);
    }
}

TEST_F(NewsManagerTest, SampleDataAndListDifference) {
    manager->getTempSubjectChannels();
    manager->getTempSubjectAbstracts(channelWithId("7"));
    const auto notes = waitForPosts(1);
    ASSERT_EQ(notes.size(), 1u);
    // The sample study items arrive as one list notification of ten, with no page key.
    EXPECT_EQ(notes[0].userInfo[futherKey_AbstractsList].count(), 10u);
    EXPECT_EQ(notes[0].userInfo[receive_result].text(), Text(data_correct));
    EXPECT_FALSE(notes[0].userInfo.contains(kFutherKeyPage));

    const NewsManager::AbstractList a = {item("1"), item("2"), item("3")};
    EXPECT_EQ(idsOf(NewsManager::removeSameObjectInDesArray(a, {})),
              (std::vector<std::string>{"1", "2", "3"}));
    // A fresh item("2"), not the listed object itself, still removes "2". Matching is therefore by
    // content rather than identity.
    EXPECT_EQ(idsOf(NewsManager::removeSameObjectInDesArray(a, {item("2")})),
              (std::vector<std::string>{"1", "3"}));
    // Removing a list from itself leaves nothing.
    EXPECT_TRUE(NewsManager::removeSameObjectInDesArray(a, a).empty());
}

}  // namespace
