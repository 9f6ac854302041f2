/*
 * Checks Channel and SubjectChannel: identity by cId across both classes, the app's built-in
 * channels, the mapping from type to class, a keyed-archive round trip of every field, change
 * detection, and whole-value field access under a concurrent writer. archivedRoundTrip archives
 * with KeyedArchiver and decodes with KeyedUnarchiver.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <unordered_set>

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Model/Channel.h"
#include "Model/NewsAbstract.h"
#include "Model/SubjectChannel.h"

namespace {

template <class T>
std::shared_ptr<T> archivedRoundTrip(const std::shared_ptr<T>& object) {
    ns::Data data = ns::KeyedArchiver::archivedDataWithRootObject(ns::Value(object));
    // objectAs<T> answers null when the decoded object is not a T, so callers assert on the result
    // before using it.
    return ns::KeyedUnarchiver::unarchiveObjectWithData(data).template objectAs<T>();
}

// A Channel and a SubjectChannel with cId "7" are equal both ways and hash alike. A set built with
// ChannelHash and ChannelEqual therefore finds the SubjectChannel through the plain Channel.
TEST(Channel, EqualityAndHashFollowTheId) {
    auto channel = std::make_shared<Channel>();
    auto subject = std::make_shared<SubjectChannel>();
    channel->setCId("7");
    subject->setCId("7");
    EXPECT_TRUE(channel->isEqual(subject.get()));
    EXPECT_TRUE(subject->isEqual(channel.get()));
    EXPECT_EQ(channel->hash(), subject->hash());

    std::unordered_set<ChannelPtr, ChannelHash, ChannelEqual> set{channel};
    EXPECT_TRUE(set.contains(subject));

    auto noId = std::make_shared<Channel>();
    auto otherNoId = std::make_shared<Channel>();
    // A channel without an id equals nothing, not even itself, so two of them never count as one
    // entry.
    EXPECT_FALSE(noId->isEqual(otherNoId.get()));
    EXPECT_FALSE(noId->isEqual(noId.get()));

    auto item = std::make_shared<NewsAbstract>();
    item->setAbstractId("7");
    // A news item with the same id, or the bare string "7", is never equal to a channel.
    EXPECT_FALSE(channel->isEqual(item.get()));
    EXPECT_FALSE(channel->isEqual(ns::Value("7")));
}

TEST(Channel, TheAppsOwnChannels) {
    // Each call makes a new object, so the pointers differ, yet the two channels are equal.
    auto first = Channel::recommandChannel();
    auto second = Channel::recommandChannel();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isEqual(second.get()));
    EXPECT_EQ(first->name(), "推荐音乐");
    EXPECT_TRUE(first->isMusicChannel());
    EXPECT_FALSE(SubjectChannel::isSubjectChannel(first.get()));
    // Made plainly: no last refresh, so the list refreshes from the server.
    EXPECT_EQ(first->lastRefreshDate(), std::nullopt);

    auto study = Channel::tarvekRecommandChannel();
    EXPECT_EQ(study->name(), "zaze");
    EXPECT_EQ(study->cId(), "1");
    EXPECT_TRUE(SubjectChannel::isSubjectChannel(ns::Value(study)));

    // Unlike the built-in channel, initWithName sets the refresh date to the epoch (Date(0))
    // rather than leaving it absent. It also marks the channel as a recommend channel with a first
    // page of 20.
    Channel named;
    named.initWithName("name", "10");
    EXPECT_EQ(named.lastRefreshDate(), ns::Date(0));
    EXPECT_TRUE(named.isRecommandChannel());
    EXPECT_EQ(named.firstPageSize(), 20);
}

TEST(Channel, ClassForType) {
    struct Case {
        const char* type;
        const char* className;
    };
    // Text after an underscore does not change the class. Matching is case-sensitive, so "Video"
    // gives Channel. A type that only contains "news", such as "xnews", and the empty type both
    // give plain Channel.
    for (const Case& c : {Case{"news", "NewsChannel"}, Case{"news_video", "NewsChannel"},
                          Case{"hdpic_1", "HDPicChannel"}, Case{"video", "VideoChannel"}, Case{"", "Channel"},
                          Case{"Video", "Channel"}, Case{"xnews", "Channel"}}) {
        EXPECT_EQ(Channel::channelClassForType(c.type), c.className) << c.type;
    }
}

// Every field is set to a value other than its default, so a field the archive drops would show up
// as a mismatch.
TEST(Channel, ArchivedSubjectChannelComesBackWithItsFields) {
    auto channel = std::make_shared<SubjectChannel>();
    channel->setName("经典美文");
    channel->setEName("classic");
    channel->setCId("7");
    channel->setNormalImageUrl("http://127.0.0.1:8765/c.png");
    channel->setAbstractListUrl("list");
    // The .75 fraction checks that the refresh date is not cut to whole seconds on the way
    // through.
    channel->setLastRefreshDate(ns::Date(1388534400.75));
    channel->setFocusPicCount(3);
    channel->setIsNew(true);
    channel->setIsTop(true);
    channel->setLevel("骨灰级");
    channel->setLikeNum(999);

    auto decoded = archivedRoundTrip(channel);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->className(), "SubjectChannel");
    EXPECT_EQ(decoded->name(), "经典美文");
    EXPECT_EQ(decoded->eName(), "classic");
    EXPECT_EQ(decoded->cId(), "7");
    EXPECT_EQ(decoded->normalImageUrl(), "http://127.0.0.1:8765/c.png");
    EXPECT_EQ(decoded->abstractListUrl(), "list");
    EXPECT_EQ(decoded->lastRefreshDate(), ns::Date(1388534400.75));
    EXPECT_EQ(decoded->focusPicCount(), 3);
    EXPECT_TRUE(decoded->isNew());
    EXPECT_TRUE(decoded->isTop());
    EXPECT_EQ(decoded->level(), "骨灰级");
    EXPECT_EQ(decoded->likeNum(), 999);
    // The decoded channel reports no change against the original, so a round trip alone never
    // looks like an edit.
    EXPECT_FALSE(decoded->isChannelChanged(*channel));
}

TEST(Channel, ChangeTest) {
    // Builds equal channels fresh each time, so each case changes one field against an untouched
    // base.
    auto make = [] {
        auto channel = std::make_shared<Channel>();
        channel->setCId("1");
        channel->setName("a");
        channel->setEName("e");
        channel->setNormalImageUrl("u");
        return channel;
    };
    auto base = make();
    EXPECT_FALSE(base->isChannelChanged(*make()));
    struct Case {
        const char* name;
        std::function<void(Channel&)> change;
    };
    const Case cases[] = {
        {"id", [](Channel& c) { c.setCId("2"); }},
        {"name", [](Channel& c) { c.setName("b"); }},
        {"absent eName", [](Channel& c) { c.setEName(std::nullopt); }},
        {"picture", [](Channel& c) { c.setNormalImageUrl("v"); }},
        {"refresh date", [](Channel& c) { c.setLastRefreshDate(ns::Date(1)); }},
        {"list url", [](Channel& c) { c.setAbstractListUrl("l"); }},
    };
    for (const Case& c : cases) {
        auto other = make();
        c.change(*other);
        EXPECT_TRUE(base->isChannelChanged(*other)) << c.name;
    }
}

// The screens read a channel while the data manager's queue stamps its refresh date.
TEST(Channel, FieldsAreReadAndWrittenWholeAcrossThreads) {
    // The writer swaps between a one-character name and a 256-character one. The reader must see
    // exactly one of the two, never a mix of both.
    auto channel = std::make_shared<SubjectChannel>();
    channel->setName("a");
    const std::string longName(256, 'b');
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            channel->setName(i % 2 ? longName : "a");
            channel->setLastRefreshDate(ns::Date(i));
        }
    });
    for (int i = 0; i < 2000; ++i) {
        auto name = channel->name();
        ASSERT_TRUE(name == "a" || name == longName);
        // Reads the date only to race with the writer's stamping; its value is not checked.
        channel->lastRefreshDate();
    }
    // Joins before the test returns, because the writer holds the channel by reference.
    writer.join();
}

}  // namespace
