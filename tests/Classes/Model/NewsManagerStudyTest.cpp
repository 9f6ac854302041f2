// Study categories, the dialogue lines of a study item and the study log, against the demo server: what the
// server was sent, what the screens are told, and every kind of failed or malformed reply.

#include "DataManagerFixture.h"
#include "Model/RecordAbstract.h"
#include "Model/SubjectAbstract.h"

namespace {

using namespace data_manager_testing;

std::shared_ptr<SubjectAbstract> studyItem(const std::string& id) {
    auto item = std::make_shared<SubjectAbstract>();
    item->setAbstractId(id);
    return item;
}

class NewsManagerStudyTest : public DataManagerFixture {};

TEST_F(NewsManagerStudyTest, CategoriesArriveAsSubjectChannels) {
    observe(kGetSubjectChannels_Notification);
    manager->getSubjectChannels();
    const Posted note = waitForPost(kGetSubjectChannels_Notification, 1);
    EXPECT_TRUE(note.onMain);
    EXPECT_EQ(note.userInfo[receive_result].text(), Text(data_correct));
    EXPECT_EQ(note.userInfo[http_responsecode].text(), Text("200"));
    std::vector<std::string> ids;
    if (const ns::Array* list = note.userInfo[futherKey_ChannelList].array()) {
        for (const ns::Value& v : *list) {
            auto channel = v.objectAs<SubjectChannel>();
            ASSERT_TRUE(channel);
            ids.push_back(channel->cId().value_or("?"));
        }
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"9", "7", "8", "5", "6"}));

    const auto sent = requestsTo("mavelotte/studyDatalist.json");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].fields);
    EXPECT_EQ(*sent[0].fields, (ns::Dictionary{{"USER_ID", "0"}, {"FROM", "1.0"}}));
    waitUntilUnregistered(RequestKeyCategory);
}

TEST_F(NewsManagerStudyTest, DialogueLinesCarryTheVeryItemAskedAbout) {
    loginAs("10001");
    observe(kGetRecordAbstractsList_Notification);
    const auto item = studyItem("9007");
    manager->getRecordAbstractsWithSubject(item);
    const Posted note = waitForPost(kGetRecordAbstractsList_Notification, 1);
    EXPECT_TRUE(note.onMain);
    EXPECT_EQ(note.userInfo[futherKey_SubjectAbstract].objectAs<Abstract>(), item);  // identity, not a copy
    EXPECT_EQ(note.userInfo[receive_result].text(), Text(data_correct));
    EXPECT_EQ(note.userInfo[http_responsecode].text(), Text("200"));
    const ns::Value& list = note.userInfo[futherKey_AbstractsList];
    ASSERT_EQ(list.count(), 4u);
    auto first = list[0].objectAs<RecordAbstract>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->abstractId(), Text("400"));
    EXPECT_EQ(first->playURL(), Text(server->urlFor("media/dialogue/line-4.mp3")));
    EXPECT_EQ(list[3].objectAs<Abstract>()->abstractId(), Text("403"));

    const auto sent = requestsTo("mavelotte/dialogueList.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(*sent[0].fields, (ns::Dictionary{{"CONTENT_ID", "9007"},
                                               {"USER_ID", "10001"},
                                               {"PAGE_SIZE", "100"},
                                               {"CURSOR", "0"},
                                               {"FROM", "1.0"}}));
    EXPECT_EQ(manager->requestKeyForSubjectAbstract(item), "subjectAbstract_9007");
    waitUntilUnregistered("subjectAbstract_9007");
}

TEST_F(NewsManagerStudyTest, EveryBadReplyIsOneNotificationTellingWhatWentWrong) {
    struct Case {
        std::string name;
        demo::ScriptedReply reply;
        Text responseCode;
        Text result;  // none: a failed request carries no receive_result
    };
    const Case cases[] = {
        {"RESULT 1", reply(200, "application/json", R"({"RESULT":1,"LIST":[{"ID":9,"id":400}]})"), "200",
         data_error},
        {"no entries", reply(200, "application/json", R"({"RESULT":0,"LIST":[]})"), "200", no_news},
        {"LIST of the wrong kind", reply(200, "application/json", R"({"RESULT":0,"LIST":"x"})"), "200",
         data_error},
        {"root array", reply(200, "application/json", R"([1,2])"), "200", data_error},
        {"HTML page", reply(200, "text/html", "<html><body>portal</body></html>"), "200", std::nullopt},
        {"500", reply(500, "application/json", R"({"RESULT":0})"), "500", std::nullopt},
        {"cut connection", droppedReply(), "0", std::nullopt},
    };
    observe(kGetSubjectChannels_Notification);
    observe(kGetRecordAbstractsList_Notification);
    const auto item = studyItem("9008");
    std::size_t round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        // A cut connection is answered on every try: the transport may try a dead kept-alive connection
        // again.
        for (const char* path : {"mavelotte/studyDatalist.json", "mavelotte/dialogueList.json"}) {
            c.reply.drop ? server->setReply(path, c.reply) : server->pushReply(path, c.reply);
        }
        manager->getSubjectChannels();
        manager->getRecordAbstractsWithSubject(item);

        const Posted categories = waitForPost(kGetSubjectChannels_Notification, round);
        EXPECT_TRUE(categories.onMain);
        EXPECT_EQ(categories.userInfo[http_responsecode].text(), c.responseCode);
        EXPECT_EQ(categories.userInfo[receive_result].text(), c.result);
        EXPECT_FALSE(categories.userInfo.contains(futherKey_ChannelList));
        if (!c.result) {
            EXPECT_EQ(categories.userInfo.size(), 1u);  // the status alone
        }

        const Posted lines = waitForPost(kGetRecordAbstractsList_Notification, round);
        EXPECT_EQ(lines.userInfo[http_responsecode].text(), c.responseCode);
        EXPECT_EQ(lines.userInfo[receive_result].text(), c.result);
        EXPECT_EQ(lines.userInfo[futherKey_SubjectAbstract].objectAs<Abstract>(), item);
        EXPECT_FALSE(lines.userInfo.contains(futherKey_AbstractsList));
        waitUntilUnregistered(RequestKeyCategory);
        waitUntilUnregistered("subjectAbstract_9008");
        server->clearReplies();
    }
    settle();
    EXPECT_EQ(postsNamed(kGetSubjectChannels_Notification).size(), std::size(cases));
    EXPECT_EQ(postsNamed(kGetRecordAbstractsList_Notification).size(), std::size(cases));
}

TEST_F(NewsManagerStudyTest, StudyLogIsSentAndNeverAnnounced) {
    observe(kGetRecordAbstractsList_Notification);
    observe(kGetSubjectChannels_Notification);
    const auto item = studyItem("9009");
    manager->addStudyRecord(item);
    EXPECT_TRUE(
        ns::testing::spinUntil([&] { return requestsTo("mavelotte/addDialogueLog.json").size() == 1; }));
    waitUntilUnregistered(manager->requestKeyForStudyRecord(item));
    const auto sent = requestsTo("mavelotte/addDialogueLog.json");
    EXPECT_EQ(*sent[0].fields, (ns::Dictionary{{"DIALOGUE_ID", "9009"}, {"USER_ID", "0"}, {"FROM", "1.0"}}));

    // A failed log changes nothing and tells nobody; its key goes all the same.
    server->pushReply("mavelotte/addDialogueLog.json", reply(500, "text/html", "down"));
    manager->addStudyRecord(item);
    EXPECT_TRUE(
        ns::testing::spinUntil([&] { return requestsTo("mavelotte/addDialogueLog.json").size() == 2; }));
    waitUntilUnregistered("study_9009");
    settle();
    std::lock_guard lock(mutex);
    EXPECT_TRUE(posted.empty());
}

}  // namespace

namespace {

using namespace data_manager_testing;

// Loopback answers before the sender has registered its handle; the finished request must not stay behind in
// the registry (a race the loop shows within a few dozen rounds when registration can land late).
TEST_F(NewsManagerStudyTest, RepliesFasterThanTheirRegistrationStillLeaveTheRegistry) {
    observe(kGetSubjectChannels_Notification);
    int left = 0;
    for (std::size_t i = 1; i <= 100; ++i) {
        manager->getSubjectChannels();
        waitFor(kGetSubjectChannels_Notification, i);
        // Bounded by the default wait, not a short one: a slow round on a busy machine is no fault, a handle
        // left behind stays for good.
        if (!ns::testing::spinUntil(
                [&] { return !CoreDunMar::sharedCore()->requestForKey(RequestKeyCategory); })) {
            ++left;
            break;
        }
    }
    EXPECT_EQ(left, 0);
}

}  // namespace
