#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "Foundation/Hook.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/Object.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/ResetHooks.h"
#include "Foundation/ScopeGuard.h"

namespace {

ns::Hook<std::string(int)>& describe() {
    static ns::Hook<std::string(int)> hook("HookTest::describe");
    return hook;
}

TEST(Hook, CallsWhatIsInstalledAndForgetsItAtTheReset) {
    EXPECT_FALSE(describe().installed());
    describe().install([](int n) { return "item " + std::to_string(n); });
    EXPECT_TRUE(describe().installed());
    EXPECT_EQ(describe()(3), "item 3");

    describe().replace([](int n) { return "stand-in " + std::to_string(n); });
    EXPECT_EQ(describe()(4), "stand-in 4");

    // What the test support runs after each test.
    ns::testing::runResetHooks();
    EXPECT_FALSE(describe().installed());
}

#ifdef DQ_DEBUG_CHECKS
TEST(HookDeathTest, AHookNobodyInstalledAbortsWithItsName) {
    EXPECT_DEATH(describe()(1), "HookTest::describe is not installed");
}
#endif

TEST(HookDeathTest, ASecondInstallAbortsWithTheName) {
    describe().install([](int) { return std::string(); });
    EXPECT_DEATH(describe().install([](int) { return std::string(); }),
                 "HookTest::describe is installed twice");
}

class Registered : public ns::Object {};

TEST(ClassRegistryDeathTest, ANameRegisteredTwiceAbortsWithTheName) {
    ns::ClassRegistry::registerClass<Registered>("HookTestRegistered");
    EXPECT_TRUE(ns::ClassRegistry::make("HookTestRegistered"));
    EXPECT_DEATH(ns::ClassRegistry::registerClass<Registered>("HookTestRegistered"),
                 "HookTestRegistered is registered twice");
}

struct Counted {
    static int& destroyed() {
        static int count = 0;
        return count;
    }
    explicit Counted(int v) : value(v) {}
    ~Counted() { ++destroyed(); }
    int value;
};

TEST(Lifetime, ANoDestructorObjectIsNeverDestroyedAndAScopeGuardRunsOnEveryExit) {
    {
        ns::NoDestructor<Counted> kept(7);
        EXPECT_EQ(kept->value, 7);
    }
    EXPECT_EQ(Counted::destroyed(), 0);

    int cleanUps = 0;
    auto leaveEarly = [&](bool early) {
        ns::ScopeGuard guard([&] { ++cleanUps; });
        if (early) return;
        ns::ScopeGuard dismissed([&] { cleanUps += 100; });
        dismissed.dismiss();
    };
    leaveEarly(true);
    leaveEarly(false);
    EXPECT_EQ(cleanUps, 2);
}

// Never destroyed: a static of this kind registers nothing to run at exit.
static_assert(std::is_trivially_destructible_v<ns::ProcessWide<std::shared_ptr<Counted>>>);

TEST(Lifetime, AProcessWideObjectIsMadeOnceAndAgainAfterTheTestsReset) {
    static int made = 0;
    static ns::ProcessWide<std::shared_ptr<Counted>> shared("HookTest::shared",
                                                            [] { return std::make_shared<Counted>(++made); });
    made = 0;
    shared.reset();
    auto first = shared.get();
    EXPECT_EQ(shared.get(), first);
    EXPECT_EQ(made, 1);
    const int destroyedBefore = Counted::destroyed();

    // What the test support runs after each test; a holder keeps the old object alive.
    ns::testing::runResetHooks();
    EXPECT_EQ(Counted::destroyed(), destroyedBefore);
    first.reset();
    EXPECT_EQ(Counted::destroyed(), destroyedBefore + 1);
    EXPECT_EQ(shared.get()->value, 2);

    ns::testing::runResetHooks();
    EXPECT_EQ(shared.get()->value, 3);
}

// A reset added to run first (what lets go of the windows and their screens) goes before every other, however
// late it was added, so what it releases still finds the shared objects made after it; within each group the
// last added goes first.
TEST(ResetHooks, ThoseAddedToRunFirstGoBeforeTheRest) {
    static ns::NoDestructor<std::vector<std::string>> order;
    static std::once_flag added;
    std::call_once(added, [] {
        ns::testing::addResetHook("older", [] { order->push_back("older"); });
        ns::testing::addResetHookRunningFirst("screens", [] { order->push_back("screens"); });
        ns::testing::addResetHook("newer", [] { order->push_back("newer"); });
        ns::testing::addResetHookRunningFirst("animations", [] { order->push_back("animations"); });
    });
    order->clear();
    ns::testing::runResetHooks();
    EXPECT_EQ(*order, (std::vector<std::string>{"animations", "screens", "newer", "older"}));
}

}  // namespace
