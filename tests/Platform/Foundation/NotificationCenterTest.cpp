/*
 * Exercises NotificationCenter delivery. Each observer registers with a name filter and a sender
 * filter, and post() calls the matching ones synchronously in registration order. The tests pin
 * down several behaviours: adding or removing during a post, removal from another thread, weak
 * holding of shared observers, observations that end when they go out of scope, and postOnMain
 * ordering. Plain int addresses serve as observer keys wherever ownership does not matter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/RunLoop.h"

using ns::Notification;
using ns::NotificationCenter;

namespace {

// This is the sender type; posts carry its shared_ptr as the notification object.
struct Observer {
    std::string name;
};

}  // namespace

TEST(NotificationCenter, DeliversInRegistrationOrderFilteredByNameAndObject) {
    NotificationCenter center;
    auto sender = std::make_shared<Observer>(Observer{"sender"});
    auto otherSender = std::make_shared<Observer>(Observer{"other"});
    std::vector<std::string> calls;
    auto record = [&](std::string who) {
        return [&calls, who](const Notification&) { calls.push_back(who); };
    };
    // Only the addresses of these ints are used, as the keys for each registration.
    int a, b, c, d;
    center.addObserver(&a, "changed", nullptr, record("a-any"));
    center.addObserver(&b, "changed", sender.get(), record("b-sender"));
    center.addObserver(&c, "other", nullptr, record("c-other-name"));
    // An empty name matches every name, so d hears any post whose sender is otherSender.
    center.addObserver(&d, "", otherSender.get(), record("d-any-name-other-sender"));
    // Registering the same observer and name again adds a second entry, and both entries fire in
    // registration order.
    center.addObserver(&a, "changed", nullptr, record("a-again"));

    struct Case {
        const char* name;
        ns::NotificationObject object;
        std::vector<std::string> expected;
    };
    // A nullptr filter accepts any sender, but a post with a nullptr object reaches only the
    // nullptr-filtered entries. For "changed" from otherSender, b is skipped because its sender
    // differs, and d joins because its empty name matches.
    const Case cases[] = {
        {"changed", sender, {"a-any", "b-sender", "a-again"}},
        {"changed", otherSender, {"a-any", "d-any-name-other-sender", "a-again"}},
        {"changed", nullptr, {"a-any", "a-again"}},
        {"other", sender, {"c-other-name"}},
        {"unheard", nullptr, {}},
    };
    for (const auto& test : cases) {
        calls.clear();
        center.post(test.name, test.object);
        EXPECT_EQ(calls, test.expected) << test.name;
    }

    calls.clear();
    // This removes both of a's "changed" entries. removeObserver(&b) with no name drops every
    // entry for b, which leaves only d, and d ignores this sender.
    center.removeObserver(&a, "changed", nullptr);
    center.removeObserver(&b);
    center.post("changed", sender);
    EXPECT_TRUE(calls.empty());
}

TEST(NotificationCenter, CarriesObjectAndUserInfo) {
    NotificationCenter center;
    auto sender = std::make_shared<Observer>(Observer{"sender"});
    std::shared_ptr<Observer> received;
    std::shared_ptr<int> wrongType;
    ns::Value page;
    int observer;
    center.addObserver(&observer, "loaded", nullptr, [&](const Notification& note) {
        // objectAs returns the object as the requested type, or null when the object is of another
        // type, as the int request shows.
        received = note.object.objectAs<Observer>();
        wrongType = note.object.objectAs<int>();
        page = note.userInfo["page"];
    });
    center.post("loaded", sender, ns::Dictionary{{"page", 2}});
    EXPECT_EQ(received, sender);
    EXPECT_EQ(wrongType, nullptr);
    EXPECT_EQ(page, ns::Value(2));
}

TEST(NotificationCenter, ChangesDuringAPost) {
    NotificationCenter center;
    std::vector<std::string> calls;
    int first, second, late, nested;
    center.addObserver(&first, "note", nullptr, [&](const Notification&) {
        calls.push_back("first");
        // Removal during a post takes effect at once, so second, which comes later in the list, is
        // skipped in this same post.
        center.removeObserver(&second);
        // An entry added mid-post is seen only by later posts. Each "note" post adds another entry
        // for late, but only the entry from the earlier post fires, so "late" appears once.
        center.addObserver(&late, "note", nullptr, [&](const Notification&) { calls.push_back("late"); });
        // The nested post runs synchronously inside the observer, which is why "inner" lands
        // before "first-end".
        center.post("inner");
        calls.push_back("first-end");
    });
    center.addObserver(&second, "note", nullptr, [&](const Notification&) { calls.push_back("second"); });
    center.addObserver(&nested, "inner", nullptr, [&](const Notification&) { calls.push_back("inner"); });

    center.post("note");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "inner", "first-end"}));
    calls.clear();
    center.post("note");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "inner", "first-end", "late"}));
}

TEST(NotificationCenter, RemovalOnAnotherThreadDuringAPostHolds) {
    NotificationCenter center;
    std::vector<std::string> calls;
    int first, second;
    // The join inside the callback means removeObserver must return while post is still running;
    // if removal waited for the post to end, this test would hang.
    center.addObserver(&first, "note", nullptr, [&](const Notification&) {
        calls.push_back("first");
        // The removal finishes on another thread while this post is still running.
        std::thread([&] { center.removeObserver(&second); }).join();
    });
    center.addObserver(&second, "note", nullptr, [&](const Notification&) { calls.push_back("second"); });
    center.post("note");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST(NotificationCenter, ObserversAreHeldWeakly) {
    NotificationCenter center;
    int calls = 0;
    auto observer = std::make_shared<Observer>();
    std::weak_ptr<Observer> weak = observer;
    // When an observer is registered through a shared_ptr, the centre holds it weakly. Resetting
    // the only owner destroys the observer, and its entry stops firing.
    center.addObserver(observer, "note", nullptr, [&](const Notification&) { ++calls; });
    center.post("note");
    observer.reset();
    EXPECT_TRUE(weak.expired()) << "the centre does not keep its observers";
    center.post("note");
    EXPECT_EQ(calls, 1);

    // A block observer has no owner: it lives until removed by its token.
    auto token = center.addObserverForName("note", nullptr, nullptr, [&](const Notification&) { ++calls; });
    center.post("note");
    // The token is the only handle to a block observer; without removing it, the next post would
    // count a third call.
    center.removeObserver(token);
    center.post("note");
    EXPECT_EQ(calls, 2);
}

TEST(NotificationCenter, AnObservationEndsWhenItGoes) {
    NotificationCenter center;
    std::vector<std::string> calls;
    auto record = [&](std::string who) {
        return [&calls, who](const Notification&) { calls.push_back(who); };
    };
    ns::NotificationObservation kept;
    {
        ns::NotificationObservation scoped = center.observe("note", nullptr, record("scoped"));
        kept = center.observe("note", nullptr, record("first"));
        center.post("note");
    }
    center.post("note");  // the scoped one is gone
    ns::NotificationObservation moved = std::move(kept);
    EXPECT_FALSE(kept) << "a moved-from observation names none";
    center.post("note");                                        // still observed through the one it moved to
    moved = center.observe("note", nullptr, record("second"));  // replacing ends the first
    center.post("note");
    moved.reset();
    center.post("note");
    // Tracing the calls: the post in scope gives "scoped" and "first". Then "first" fires alone
    // after the scope ends and again after the move, "second" fires after the replacement, and
    // nothing fires after reset.
    EXPECT_EQ(calls, (std::vector<std::string>{"scoped", "first", "first", "first", "second"}));
}

TEST(NotificationCenter, PostOnMainKeepsEachThreadsOrder) {
    NotificationCenter center;
    std::vector<long> received;
    int observer;
    center.addObserver(&observer, "step", nullptr, [&](const Notification& note) {
        EXPECT_TRUE(ns::isMainThread());
        received.push_back(note.userInfo["index"].integerValue());
    });
    std::thread worker([&] {
        // These posts are queued for the main thread rather than delivered on the worker, which is
        // why the observer can assert that it runs on main.
        for (int i = 0; i < 50; ++i) center.postOnMain("step", nullptr, ns::Dictionary{{"index", i}});
    });
    // spinUntil keeps the main thread serving queued work until all 50 have arrived; the loop
    // below checks they keep the worker's order.
    EXPECT_TRUE(ns::testing::spinUntil([&] { return received.size() == 50; }));
    worker.join();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(received[i], i);

    // On main it is an ordinary synchronous post.
    center.postOnMain("step", nullptr, ns::Dictionary{{"index", 99}});
    EXPECT_EQ(received.back(), 99);
}

TEST(NotificationCenterDeathTest, ExceptionEscapingAnObserverAborts) {
    NotificationCenter center;
    int observer;
    center.addObserver(&observer, "note", nullptr, [](const Notification&) {
        throw ns::Exception(ns::NSInvalidArgumentException, "bad note");
    });
    // The death message must name the observer, the exception's name and its reason, in that
    // order.
    EXPECT_DEATH(center.post("note"), "observer.*NSInvalidArgumentException.*bad note");
}
