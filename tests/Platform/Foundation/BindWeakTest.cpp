#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/BindWeak.h"

namespace {

struct Receiver {
    std::vector<std::string> calls;
    void ping() { calls.push_back("ping"); }
    void tapped(int index) { calls.push_back("tapped " + std::to_string(index)); }
    void received(int index, const std::string& what) { calls.push_back(std::to_string(index) + " " + what); }
};

}  // namespace

TEST(BindWeak, CallsWhileTheObjectLivesAndNothingOnceItHasGone) {
    auto receiver = std::make_shared<Receiver>();
    std::function<void()> task = ns::bindWeak(receiver, &Receiver::ping);
    // A control's action: the sender and event it passes are dropped, the bound index goes through.
    std::function<void(int&, const char*)> action = ns::bindWeak(receiver, &Receiver::tapped, 3);
    // A handler whose method takes the call's argument after the bound one.
    std::function<void(const std::string&)> handler = ns::bindWeak(receiver, &Receiver::received, 7);
    int sender = 0;
    task();
    action(sender, "event");
    handler("note");
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"ping", "tapped 3", "7 note"}));

    std::weak_ptr<Receiver> watch = receiver;
    receiver.reset();
    EXPECT_TRUE(watch.expired()) << "the callbacks do not keep the object alive";
    task();
    action(sender, "event");
    handler("note");  // nothing to call, nothing happens
}
