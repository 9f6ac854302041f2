// Notices: the server check against LastNoticeId, the check against the cached notice page, and the opened
// notice ids, with a sandbox of their own (database and user defaults).

#include "DataManagerFixture.h"
#include "Model/NoticeAbstract.h"

namespace {

using namespace data_manager_testing;

struct Answer {
    Text noticeId;
    std::optional<ns::Error> error;
    bool onMain = false;
};

// Builds a reply body with RESULT 0 and one TYPE 13 item per id, kept in the order given. For
// example, {100, 3} gives a LIST of {"ID":100,...} and then {"ID":3,...}, so the first id is the
// one a check treats as the page's newest.
std::string noticePage(std::initializer_list<int> ids) {
    std::string body = R"({"RESULT":0,"LIST":[)";
    bool first = true;
    for (int id : ids) {
        // The first flag puts a comma before every item but the first, which keeps the LIST valid
        // JSON for one id or many.
        body += (first ? "" : ",") + std::string(R"({"ID":)") + std::to_string(id) +
                R"(,"TYPE":13,"TITLE":"通知"})";
        first = false;
    }
    return body + "]}";
}

// A NoticeAbstract with only its id set, which is enough to fill rows of the notice page for the
// local check.
AbstractPtr notice(const std::string& id) {
    auto item = std::make_shared<NoticeAbstract>();
    item->setAbstractId(id);
    return item;
}

class NewsManagerNoticesTest : public DataManagerFixture {
protected:
    // Runs one check and waits for its one answer.
    template <class Check>
    Answer ask(Check check) {
        // The answers vector lives on the heap and the callback owns a copy of the pointer. A
        // callback that fires after ask has returned still writes into live storage.
        auto answers = std::make_shared<std::vector<Answer>>();
        check([answers](const Text& id, const std::optional<ns::Error>& error) {
            answers->push_back({id, error, ns::isMainThread()});
        });
        // Runs the main loop until the first answer lands. settle then gives a second answer time
        // to arrive, so the size check below catches a check that answers twice.
        EXPECT_TRUE(ns::testing::spinUntil([&] { return !answers->empty(); }));
        settle();
        EXPECT_EQ(answers->size(), 1u);
        // If the wait ran out there is no front element. The default Answer (no id, no error,
        // onMain false) then makes the caller's expectations fail instead.
        return answers->empty() ? Answer{} : answers->front();
    }
    Answer askServer() {
        return ask([this](auto block) { manager->checkNewestNoticeWithBlock(block); });
    }
    Answer askLocally() {
        return ask([this](auto block) { manager->checkLocalNewestNoticeWithBlock(block); });
    }
    // The stored notice page, read where the store is read: on the manager's queue.
    NewsManager::AbstractList cachedNotices() {
        // sync blocks until the read has run on the news queue and hands back its result: page 1
        // of the notice channel, twenty rows at most.
        return manager->news_queue()->sync(
            [this] { return manager->getAbstractsWithChannelFromDB(NewsManager::noticeChannel(), 1, 20); });
    }
};

TEST_F(NewsManagerNoticesTest, ServerCheckAnnouncesEachNewestNoticeOnce) {
    // With nothing stored, the demo content's newest notice is announced on the main thread and
    // becomes LastNoticeId.
    const Answer first = askServer();
    EXPECT_TRUE(first.onMain);
    EXPECT_EQ(first.noticeId, Text("60006"));
    EXPECT_FALSE(first.error);
    EXPECT_EQ(manager->lastNoticeId(), Text("60006"));

    const auto sent = requestsTo("mavelotte/article_list.json");
    ASSERT_EQ(sent.size(), 1u);
    // TYPE 13 matches the notice channel's cId, checked at the end of the restart test. CURSOR 0
    // asks for the first page.
    EXPECT_EQ(*sent[0].fields,
              (ns::Dictionary{
                  {"TYPE", "13"}, {"PAGE_SIZE", "20"}, {"USER_ID", "0"}, {"CURSOR", "0"}, {"FROM", "1.0"}}));

    // The same page again: nothing new.
    const Answer second = askServer();
    // The reply's newest id equals the stored LastNoticeId, so this answer carries neither an id
    // nor an error.
    EXPECT_FALSE(second.noticeId);
    EXPECT_FALSE(second.error);

    // The reply became the cached notice page, which the local check reads.
    settle();
    // All six notices of the demo page were stored under the notice channel. None has been opened,
    // so the local check names the newest one.
    EXPECT_EQ(cachedNotices().size(), 6u);
    EXPECT_EQ(askLocally().noticeId, Text("60006"));
    // The check's request key has to leave the registry before the fixture tears down the server.
    waitUntilUnregistered(RequestKeyCheckNewestNotice);
}

TEST_F(NewsManagerNoticesTest, NewerMeansANumericallyLargerId) {
    struct Case {
        std::string stored;
        int replied;
        Text announced;
    };
    // Trace for {"57", 100}: the reply's first id is 100, 100 > 57, so "100" is announced and
    // stored. For {"57", 9}, 9 < 57, so nothing is announced and "57" stays.
    const Case cases[] = {
        {"57", 9, std::nullopt},  // older
        {"57", 57, std::nullopt},
        {"57", 100, "100"},  // "100" sorts before "57" as text, but is newer
        {"abc", 1, "1"},     // an unreadable stored id counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " then " + std::to_string(c.replied));
        manager->saveLastNoticeId(c.stored);
        // Each case gets its own queued page whose first item is the id under test. The trailing 3
        // is older than every stored id.
        server->pushReply("mavelotte/article_list.json",
                          reply(200, "application/json", noticePage({c.replied, 3})));
        const Answer answer = askServer();
        EXPECT_EQ(answer.noticeId, c.announced);
        EXPECT_FALSE(answer.error);
        // When nothing is announced, LastNoticeId keeps the value saved for this case.
        EXPECT_EQ(manager->lastNoticeId(), c.announced ? c.announced : Text(c.stored));
    }
}

TEST_F(NewsManagerNoticesTest, EveryFailedCheckAnswersWithAnErrorAndStoresNothing) {
    struct Case {
        std::string name;
        demo::ScriptedReply reply;
        // An empty domain means only that the error is neither data_error nor no_news. Its code is
        // not checked.
        std::string domain;  // empty: the client's own error
        long code;
    };
    const Case cases[] = {
        {"RESULT 1", reply(200, "application/json", R"({"RESULT":1,"LIST":[{"ID":70000,"TYPE":13}]})"),
         data_error, -99999},
        {"no notices", reply(200, "application/json", R"({"RESULT":0,"LIST":[]})"), no_news, 404},
        {"LIST of the wrong shape", reply(200, "application/json", R"({"RESULT":0,"LIST":{"ID":70000}})"),
         data_error, -99999},
        {"HTML page", reply(200, "text/html", "<html>sign in first</html>"), "", 0},
        {"server error", reply(503, "application/json", "{}"), "", 0},
        {"cut connection", droppedReply(), "", 0},
    };
    // Stored once before the loop. Every case then checks that "57" survived, so no failure may
    // overwrite it.
    manager->saveLastNoticeId("57");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A dropped connection is set as a standing reply because the transport may retry it.
        // Other replies are queued for one request.
        c.reply.drop ? server->setReply("mavelotte/article_list.json", c.reply)
                     : server->pushReply("mavelotte/article_list.json", c.reply);
        const Answer answer = askServer();
        EXPECT_TRUE(answer.onMain);
        EXPECT_FALSE(answer.noticeId);
        ASSERT_TRUE(answer.error);
        if (c.domain.empty()) {
            EXPECT_NE(answer.error->domain(), data_error);
            EXPECT_NE(answer.error->domain(), no_news);
        } else {
            EXPECT_EQ(answer.error->domain(), c.domain);
            EXPECT_EQ(answer.error->code(), c.code);
        }
        EXPECT_EQ(manager->lastNoticeId(), Text("57"));
        // A failed check writes no notice page, so the cache stays as empty as the fixture left
        // it.
        EXPECT_TRUE(cachedNotices().empty());
        // Clears the standing dropped reply and anything unused, so the next case starts from the
        // default content.
        server->clearReplies();
    }
}

TEST_F(NewsManagerNoticesTest, ANewerCheckCancelsOneStillRunningWhichThenNeverAnswers) {
    // holdUntil keeps this reply at the server until the gate named "first" opens. The first check
    // therefore stays in flight.
    demo::ScriptedReply held = reply(200, "application/json", noticePage({80000}));
    held.holdUntil = "first";
    server->pushReply("mavelotte/article_list.json", held);
    std::vector<std::string> answered;
    manager->checkNewestNoticeWithBlock([&](const Text& id, const std::optional<ns::Error>&) {
        answered.push_back("first " + id.value_or("none"));
    });
    // Waits until the first request is really held. The second check then starts while the first
    // is still running.
    EXPECT_TRUE(ns::testing::spinUntil([&] { return server->heldCount("first") == 1; }));
    manager->checkNewestNoticeWithBlock([&](const Text& id, const std::optional<ns::Error>&) {
        answered.push_back("second " + id.value_or("none"));
    });
    // The second check gets the default demo page and answers "60006" while the first is still
    // held.
    EXPECT_TRUE(ns::testing::spinUntil([&] { return !answered.empty(); }));
    // Releasing the held reply only now shows that the cancelled first check stays silent even
    // when its answer finally arrives.
    server->openGate("first");
    waitUntilUnregistered(RequestKeyCheckNewestNotice);
    // Gives a late "first" callback the chance to land before the comparison, so its absence means
    // something.
    settle();
    EXPECT_EQ(answered, (std::vector<std::string>{"second 60006"}));
}

TEST_F(NewsManagerNoticesTest, LocalCheckFindsTheFirstNoticeNotOpened) {
    // With no cached notice page, the local check answers data_error -99999 rather than no_news.
    const Answer nothingCached = askLocally();
    EXPECT_TRUE(nothingCached.onMain);
    ASSERT_TRUE(nothingCached.error);
    EXPECT_EQ(nothingCached.error->domain(), data_error);
    EXPECT_EQ(nothingCached.error->code(), -99999);

    // The rows are written on the news queue, where the manager itself reads and writes the store.
    manager->news_queue()->sync([&] {
        manager->setAbstractsToDB({notice("3"), notice("2"), notice("1")}, NewsManager::noticeChannel(), 1,
                                  20);
    });
    manager->readNotice("3");
    manager->readNotice("2");
    // The page reads back 3, 2, 1. 3 and 2 are opened, so 1 is the first one not opened.
    EXPECT_EQ(askLocally().noticeId, Text("1"));

    manager->readNotice("1");
    const Answer allRead = askLocally();
    EXPECT_FALSE(allRead.noticeId);
    ASSERT_TRUE(allRead.error);
    EXPECT_EQ(allRead.error->domain(), no_news);
    EXPECT_EQ(allRead.error->code(), 404);
}

TEST_F(NewsManagerNoticesTest, OpenedNoticesAreKeptOnceAndSurviveARestart) {
    // Opening the same id twice keeps one entry, and a missing id is ignored. The array keeps the
    // order of first opening.
    manager->readNotice("60002");
    manager->readNotice("60002");
    manager->readNotice(std::nullopt);
    manager->readNotice("60005");
    EXPECT_EQ(manager->readArray(), (std::vector<std::string>{"60002", "60005"}));
    EXPECT_TRUE(manager->isNoticeRead("60002"));
    EXPECT_FALSE(manager->isNoticeRead("60003"));
    EXPECT_FALSE(manager->isNoticeRead(std::nullopt));

    // A new process: the defaults are read from disk again.
    CoreDunMar::cleanUp();
    ns::UserDefaults::resetStandardUserDefaults();
    manager = newsManagerOf(*CoreDunMar::sharedCore());
    EXPECT_TRUE(manager->isNoticeRead("60002"));
    EXPECT_EQ(manager->readArray(), (std::vector<std::string>{"60002", "60005"}));

    // Whatever else the defaults hold under the key is ignored, not trusted.
    ns::UserDefaults::standard().setObject(
        ns::Value(ns::Array{ns::Value("7"), ns::Value(8L), ns::Value(ns::Dictionary{})}), kReadNoticeIdsKey);
    CoreDunMar::cleanUp();
    manager = newsManagerOf(*CoreDunMar::sharedCore());
    EXPECT_EQ(manager->readArray(), (std::vector<std::string>{"7"}));
    EXPECT_EQ(NewsManager::noticeChannel()->cId(), Text("13"));
    EXPECT_EQ(NewsManager::noticeChannel()->name(), Text("消息中心"));
}

}  // namespace
