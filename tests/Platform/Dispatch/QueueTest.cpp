#include <gtest/gtest.h>

#include "Dispatch/Queue.h"

TEST(Queue, SerialRunsInOrder) {
    auto queue = dispatch::Queue::serial("test");
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) queue->async([&seen, i] { seen.push_back(i); });
    queue->sync([] {});
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
}
