// Likes (the local register and the like sent to the server) and the feedback form, against the demo server
// and the real database.

#include <thread>

#include "DataManagerFixture.h"
#include "Model/NewsAbstract.h"
#include "support/FullDatabase.h"

namespace {

using namespace data_manager_testing;

AbstractPtr article(const std::string& id) {
    auto item = std::make_shared<NewsAbstract>();
    item->setAbstractId(id);
    item->setTitle("标题");
    return item;
}

class NewsManagerLikesTest : public DataManagerFixture {
protected:
    // Every like request sent so far has finished (none is left registered under the item's key).
    std::vector<demo::LoggedRequest> likesSentFor(const AbstractPtr& item, std::size_t atLeast) {
        EXPECT_TRUE(
            ns::testing::spinUntil([&] { return requestsTo("mavelotte/addLike.json").size() >= atLeast; }));
        waitUntilUnregistered(manager->likeRequestKey(item));
        return requestsTo("mavelotte/addLike.json");
    }
};

TEST_F(NewsManagerLikesTest, ALikeIsStoredAndSentOnceHoweverOftenItIsTapped) {
    const auto item = article("20001");
    EXPECT_FALSE(manager->isLikedWithAbstract(item));
    EXPECT_TRUE(manager->setLikeWithAbstract(item));
    EXPECT_TRUE(manager->setLikeWithAbstract(item));  // the second tap finds it liked
    EXPECT_TRUE(manager->isLikedWithAbstract(item));
    EXPECT_EQ(countRows(kLikesTableName, "articleId = ?", {"20001"}), 1);

    const auto sent = likesSentFor(item, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(*sent[0].fields, (ns::Dictionary{{"ART_ID", "20001"}, {"USER_ID", "0"}, {"FROM", "1.0"}}));
    EXPECT_EQ(manager->likeRequestKey(item), "addLike_20001");

    // Taps racing from two threads: one row, one request.
    const auto other = article("20002");
    std::thread tap([&] { manager->setLikeWithAbstract(other); });
    manager->setLikeWithAbstract(other);
    tap.join();
    EXPECT_EQ(countRows(kLikesTableName, "articleId = ?", {"20002"}), 1);
    EXPECT_EQ(likesSentFor(other, 2).size(), 2u);
    settle();
    EXPECT_EQ(requestsTo("mavelotte/addLike.json").size(), 2u);

    EXPECT_TRUE(manager->deleteLikeWithAbstract(item));
    EXPECT_FALSE(manager->isLikedWithAbstract(item));
}

// The screen tells a like the store refused (a full disk) as failed and offers the button again: none of
// those tries reaches the server, and once there is room the like is stored and sent once.
TEST_F(NewsManagerLikesTest, OnlyAStoredLikeIsSentHoweverOftenAFullStoreIsRetried) {
    ASSERT_TRUE(testing_support::failInsertsInto(kLikesTableName));
    const auto item = article("20006");
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(manager->setLikeWithAbstract(item));
    EXPECT_FALSE(manager->isLikedWithAbstract(item));
    settle();
    EXPECT_EQ(requestsTo("mavelotte/addLike.json").size(), 0u);

    ASSERT_TRUE(testing_support::allowInsertsInto(kLikesTableName));
    EXPECT_TRUE(manager->setLikeWithAbstract(item));
    EXPECT_TRUE(manager->setLikeWithAbstract(item));
    EXPECT_EQ(countRows(kLikesTableName, "articleId = ?", {"20006"}), 1);
    EXPECT_EQ(likesSentFor(item, 1).size(), 1u);
    settle();
    EXPECT_EQ(requestsTo("mavelotte/addLike.json").size(), 1u);
}

TEST_F(NewsManagerLikesTest, ALikeTheServerRefusesStaysLikedHere) {
    loginAs("10001");
    server->pushReply("mavelotte/addLike.json", reply(500, "text/html", "busy"));
    const auto item = article("20003");
    EXPECT_TRUE(manager->setLikeWithAbstract(item));
    const auto sent = likesSentFor(item, 1);
    EXPECT_EQ((*sent[0].fields)["USER_ID"].text(), Text("10001"));
    EXPECT_TRUE(manager->isLikedWithAbstract(item));
}

TEST_F(NewsManagerLikesTest, LikeLookUpAnswersOnMainWithTheIdAskedAbout) {
    // Two rows for one id (rows written before the look-up guarded the insert) still read as liked; ids are
    // bound, so a quote is an id like any other.
    ASSERT_TRUE(manager->setLikeWithAbstractToDB(article("20004")));
    ASSERT_TRUE(manager->setLikeWithAbstractToDB(article("20004")));
    ASSERT_TRUE(manager->setLikeWithAbstractToDB(article("it's")));

    struct Answer {
        Text id;
        bool liked;
        bool onMain;
    };
    std::vector<Answer> answers;
    const Text asked[] = {"20004", "it's", "20005", std::nullopt};
    for (const Text& id : asked) {
        manager->checkLikedStateWithAbstractId(id, [&answers](const Text& answered, bool liked) {
            answers.push_back({answered, liked, ns::isMainThread()});
        });
    }
    manager->checkLikedStateWithAbstractId("20004", nullptr);  // nobody to tell: looked up, nothing called
    EXPECT_TRUE(ns::testing::spinUntil([&] { return answers.size() == 4; }));
    settle();
    ASSERT_EQ(answers.size(), 4u);
    const bool expected[] = {true, true, false, false};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(answers[i].id, asked[i]);
        EXPECT_EQ(answers[i].liked, expected[i]) << asked[i].value_or("none");
        EXPECT_TRUE(answers[i].onMain);
    }
}

TEST_F(NewsManagerLikesTest, FeedbackCountsAsSentOnlyWhenTheServerTookIt) {
    struct Case {
        std::string name;
        std::optional<demo::ScriptedReply> reply;  // none: the sample content
        Text responseCode;
        Text result;
    };
    const Case cases[] = {
        {"taken", std::nullopt, "200", data_correct},
        {"refused with RESULT 1", reply(200, "application/json", R"({"RESULT":1,"ERROR":"x"})"), "200",
         data_error},
        {"HTML page with 200", reply(200, "text/html", "<html>portal</html>"), "200", data_error},
        {"JSON that is no object", reply(200, "application/json", "[0]"), "200", data_error},
        {"empty body", reply(200, "application/json", ""), "200", data_error},
        {"server error", reply(500, "application/json", R"({"RESULT":0})"), "500", data_error},
        {"cut connection", droppedReply(), "0", data_error},
    };
    loginAs("10002");
    observe(Notification_Feedback);
    std::size_t round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        if (c.reply) {
            c.reply->drop ? server->setReply("mavelotte/addFeedback.json", *c.reply)
                          : server->pushReply("mavelotte/addFeedback.json", *c.reply);
        }
        manager->addFeedback("qq 12345", "界面很好，\"声音\"再大一点");
        const Posted note = waitForPost(Notification_Feedback, round);
        EXPECT_TRUE(note.onMain);
        EXPECT_EQ(note.userInfo,
                  (ns::Dictionary{{http_responsecode, *c.responseCode}, {receive_result, *c.result}}));
        waitUntilUnregistered(RequestKeyFeedback);
        server->clearReplies();
    }
    const auto sent = requestsTo("mavelotte/addFeedback.json");
    ASSERT_GE(sent.size(), std::size(cases));
    // The server's own field names: the text as PASSWORD, the user's id as UUID.
    EXPECT_EQ(*sent[0].fields, (ns::Dictionary{{"CONTECT", "qq 12345"},
                                               {"PASSWORD", "界面很好，\"声音\"再大一点"},
                                               {"UUID", "10002"},
                                               {"FROM", "1.0"}}));
    settle();
    EXPECT_EQ(postsNamed(Notification_Feedback).size(), std::size(cases));
}

}  // namespace
