// Replies a hostile or broken server may send, through the real client and the data manager against the demo
// server on loopback: the process lives, memory stays bounded, the stored page is kept or correctly replaced,
// and neither a parse nor a long title holds anything else up.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "DataManagerFixture.h"
#include "Dispatch/Queue.h"
#include "Model/Channel.h"
#include "Net/JSONRequestOperation.h"
#include "Render/StringDrawing.h"
#include "Render/TextLayout.h"
#include "UIKit/Label.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/Window.h"
#include "support/PeakMemory.h"

namespace {

using namespace data_manager_testing;

// The list path the demo server is scripted on for every list request in this file.
constexpr const char* kListPath = "mavelotte/article_list.json";
// 1 << 20 is 1,048,576, which fits an int before it is widened. 4 * kMiB copies of the
// 16-character pad below make 64 MiB.
constexpr long long kMiB = 1 << 20;

// Every channel here has the same name, so only the id tells the requests apart: "3" for the
// fixture and "2" for the slow one.
ChannelPtr channelWithId(const std::string& cId) {
    auto channel = std::make_shared<Channel>();
    channel->initWithName("频道", cId);
    return channel;
}

// The reply body is generated from parts and sent gzip-compressed when asked.
demo::ScriptedReply generated(std::vector<demo::BodyPart> parts, bool gzip = false) {
    demo::ScriptedReply r;
    r.generatedBody = std::move(parts);
    r.gzip = gzip;
    return r;
}

// A gate a test holds one thread at, with a bound so that a thread that never lets go fails the test instead
// of hanging it.
class Gate {
public:
    // Called by the thread to hold: waits until opened.
    void hold() {
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        // With the predicate, the wait ends once the gate is opened or after 20 seconds, whichever
        // comes first. A test that never opens the gate fails instead of hanging.
        changed_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
        // passed_ is set however the wait ended, so isHeld turns false once the thread moves on.
        passed_ = true;
    }
    bool isHeld() {
        std::lock_guard lock(mutex_);
        // True only between entering hold and leaving it. The tests use this to show the thread
        // was still waiting at a given moment.
        return held_ && !passed_;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        // The notify comes after the lock is released, so the woken thread can take the lock at
        // once.
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = false;
    bool passed_ = false;
};

class HostileRepliesTest : public DataManagerFixture {
protected:
    void SetUp() override {
        DataManagerFixture::SetUp();
        // Observing starts before any request, so the first list notification is recorded.
        observe(kGetAbstractsList_Notification);
    }

    // Asks for page 1 from the server and waits for its notification.
    Posted refresh(const ChannelPtr& which) {
        // Counting first makes waitForPost wait for a post beyond the earlier ones. That post is
        // the one this request caused.
        const std::size_t before = postsNamed(kGetAbstractsList_Notification).size();
        manager->getAbstractsListWithChannel(which, std::nullopt, 1, 20, true);
        return waitForPost(kGetAbstractsList_Notification, before + 1);
    }

    // The stored rows of the channel, archives included, once the writes queued so far are done.
    std::vector<std::pair<std::string, ns::Value>> storedRows(const ChannelPtr& which) {
        // Queued writes must land before reading, or a replaced page could still look like the old
        // one.
        settle();
        std::vector<std::pair<std::string, ns::Value>> rows;
        auto found = HXDataBase::sharedDataBase()->database()->executeQuery(
            "SELECT Id, AbstractDetail FROM DQ_Articles WHERE cId = ? ORDER BY Id",
            {NewsManager::cIdForChannel(which)});
        // Both the result and next() are checked, so a query that fails gives an empty list.
        // Ordering by Id lets two snapshots compare equal row by row.
        while (found && found->next()) {
            rows.emplace_back(found->stringForColumn("Id").value_or(""),
                              found->objectForColumn("AbstractDetail"));
        }
        return rows;
    }

    const ChannelPtr channel = channelWithId("3");
};

TEST_F(HostileRepliesTest, AreAnnouncedAsFailuresWithBoundedMemoryAndTheStoredPageKept) {
    // A good first refresh stores a page that each hostile reply must leave untouched.
    ASSERT_EQ(refresh(channel).userInfo[receive_result].text(), Text(data_correct));
    const auto before = storedRows(channel);
    ASSERT_FALSE(before.empty());

    struct Case {
        const char* what;
        demo::ScriptedReply reply;
    };
    const Case cases[] = {
        {"200,000 nested arrays", generated({{"[", 200000}, {"]", 200000}})},
        {"200,000 nested objects", generated({{"{\"a\":", 200000}, {"1"}, {"}", 200000}})},
        {"gzip bomb of 64 MiB",
         generated({{"{\"RESULT\":0,\"LIST\":[],\"PAD\":\""}, {"0000000000000000", 4 * kMiB}, {"\"}"}},
                   true)},
        {"endless chunked reply", generated({{"{\"RESULT\":0,\"LIST\":["}, {"{\"ID\":1,\"TYPE\":2},", 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Peak memory is measured per case, from before the reply is scripted until the checks
        // below.
        testing_support::PeakMemory memory;
        server->pushReply(kListPath, c.reply);
        const Posted note = refresh(channel);
        EXPECT_TRUE(note.onMain);
        // Each hostile reply must be announced on main as a failure, carry no list, and still name
        // the channel it answered.
        EXPECT_NE(note.userInfo[receive_result].text(), Text(data_correct));
        EXPECT_FALSE(note.userInfo.contains(futherKey_AbstractsList));
        EXPECT_EQ(note.userInfo[futherKey_Channel].objectAs<Channel>(), channel)
            << "the screen knows which request";
        EXPECT_EQ(storedRows(channel), before);
        // Growth is bounded at 100 MiB even for the 64 MiB gzip case.
        EXPECT_TRUE(memory.stayedUnder(100 * kMiB)) << memory.growth() << " bytes";
    }
}

TEST_F(HostileRepliesTest, AnEnormousTitleIsStoredWholeAndNeverStallsTheScreen) {
    // 100,000 copies of a three-byte UTF-8 character give the 300,000-byte title checked below.
    server->pushReply(kListPath, generated({{"{\"RESULT\":0,\"LIST\":[{\"ID\":7,\"TYPE\":2,\"TITLE\":\""},
                                            {"长", 100000},
                                            {"\"}]}"}}));
    testing_support::PeakMemory memory;
    const Posted note = refresh(channel);
    ASSERT_EQ(note.userInfo[receive_result].text(), Text(data_correct));
    const auto item = note.userInfo[futherKey_AbstractsList][0].objectAs<Abstract>();
    ASSERT_TRUE(item && item->title());
    const std::string title = *item->title();
    EXPECT_EQ(title.size(), 300000u);
    const auto rows = storedRows(channel);
    // A page 1 refresh replaces the stored page, so only item 7 remains.
    ASSERT_EQ(rows.size(), 1u) << "page 1 replaced";
    EXPECT_EQ(rows[0].first, "7");
    EXPECT_EQ(CacheManager::loadAbstractData(rows[0].second)->title(), title);

    // A worker measures the whole title (a row that grows with its text) and is held mid-shape.
    Gate gate;
    // The worker records its own id before measuring. The hook then holds only that thread and
    // lets main's layout run through it untouched.
    std::atomic<std::thread::id> worker{};
    ui::render::detail::setTextPieceHook([&](std::size_t) {
        // The hook runs for each text piece. The worker is held at its first piece, in the middle
        // of shaping the title.
        if (std::this_thread::get_id() == worker.load()) gate.hold();
    });
    std::atomic<bool> measured{false};
    auto font = ui::Font::systemFontOfSize(17);
    dispatch::Queue::global()->async([&] {
        worker = std::this_thread::get_id();
        ui::boundingRect(title, ui::Size{280, 0}, ui::NSStringDrawingUsesLineFragmentOrigin, font);
        measured = true;
    });
    // Main's work below starts only once the worker is really held.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return gate.isHeld(); }));

    // Meanwhile main turns its run loop, lays out and draws a two-line label of the same title.
    bool turned = false;
    // The block posted to main shows whether main's run loop still turns while the worker is held.
    dispatch::Queue::main()->async([&] { turned = true; });
    ns::testing::runUntilIdle();
    auto window = ui::Window::create(ui::Rect(0, 0, 320, 100));
    auto label = std::make_shared<ui::Label>(ui::Rect(10, 10, 280, 60));
    label->setNumberOfLines(2);
    label->setText(title);
    window->addSubview(label);
    const ui::Bitmap drawn = ui::snapshot(*window);
    // Sampled before the gate opens. If it is true, main finished its layout and drawing while the
    // worker was still held.
    const bool stillHeld = gate.isHeld();
    gate.open();
    EXPECT_TRUE(ns::testing::spinUntil([&] { return measured.load(); }));
    // The hook is removed only after the worker has finished, so no later shaping calls it.
    ui::render::detail::setTextPieceHook(nullptr);

    EXPECT_TRUE(turned);
    EXPECT_GT(drawn.width(), 0);
    EXPECT_TRUE(stillHeld) << "main had to wait for the measuring worker";
    EXPECT_TRUE(memory.stayedUnder(100 * kMiB)) << memory.growth() << " bytes";
}

// Holds the parse of the first reply it is given once armed.
class GatedJSONOperation : public net::JSONRequestOperation {
public:
    using JSONRequestOperation::JSONRequestOperation;
    ns::Value responseObject() override {
        if (armed.exchange(false)) gate->hold();
        return JSONRequestOperation::responseObject();
    }
    // The flag and gate are static because the client builds the operations itself.
    static inline std::atomic<bool> armed{false};
    static inline std::shared_ptr<Gate> gate;
};

TEST_F(HostileRepliesTest, AReplyBeingParsedDoesNotHoldUpAnotherChannel) {
    auto client = HXNewsNetworkClientWithBaseURL::sharedClient();
    // Every reply the client parses now goes through the gated class until it is unregistered
    // below.
    client->registerHTTPOperationClass<GatedJSONOperation>();
    GatedJSONOperation::gate = std::make_shared<Gate>();
    GatedJSONOperation::armed = true;

    const ChannelPtr slow = channelWithId("2");
    // The slow channel's reply is held mid-parse before the other channel is refreshed.
    manager->getAbstractsListWithChannel(slow, std::nullopt, 1, 20, true);
    ASSERT_TRUE(ns::testing::spinUntil([] { return GatedJSONOperation::gate->isHeld(); }));
    const Posted quick = refresh(channel);
    // Sampled after the quick reply was announced and before the gate opens.
    const bool slowStillHeld = GatedJSONOperation::gate->isHeld();
    GatedJSONOperation::gate->open();
    // The slow channel's announcement is the second list post this test sees, after the quick one.
    const Posted late = waitForPost(kGetAbstractsList_Notification, 2);
    // Unregistering brings back the regular operation class for the next test.
    client->unregisterHTTPOperationClass<GatedJSONOperation>();

    EXPECT_EQ(quick.userInfo[futherKey_Channel].objectAs<Channel>(), channel);
    EXPECT_EQ(quick.userInfo[receive_result].text(), Text(data_correct));
    EXPECT_TRUE(slowStillHeld)
        << "the later reply was announced while the earlier one was still being parsed";
    EXPECT_EQ(late.userInfo[futherKey_Channel].objectAs<Channel>(), slow);
    EXPECT_EQ(late.userInfo[receive_result].text(), Text(data_correct));
}

}  // namespace
