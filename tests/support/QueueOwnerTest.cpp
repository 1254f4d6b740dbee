// The shared test owner: a send from another thread waits until the test pumps it.
#include "tests/support/QueueOwner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The post goes first, so the pump must deliver it first, and the send must come back with 21 * 2
// = 42.
TEST(QueueOwner, SendFromAnotherThreadWaitsForThePumpAndGetsTheHandlersResult)
{
    test::QueueOwner owner;
    owner.SetSendHandler([](const test::Message& m) { return static_cast<platform::LResult>(m.wparam * 2); });
    std::atomic<platform::LResult> result {-1};
    std::thread sender([&] {
        owner.PostMessage(platform::UM_SET_PROGRESS, 1, 0);
        result = owner.SendMessage(platform::UM_SELECT_ITEM, 21, 0);
    });
    const auto posted = owner.WaitForMessage();
    ASSERT_TRUE(posted);
    EXPECT_FALSE(posted->sent);
    const auto sent = owner.WaitFor(platform::UM_SELECT_ITEM);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->sent);
    // The answer frees the sender before it has stored the result, so the result is read only
    // after the join.
    sender.join();
    EXPECT_EQ(result.load(), 42);
    // On the owner's own thread a send is handled at once.
    EXPECT_EQ(owner.SendMessage(platform::UM_SELECT_ITEM, 5, 0), 10);
    // Counts both the pumped send and the direct one.
    EXPECT_EQ(owner.Count(platform::UM_SELECT_ITEM), 2u);
    EXPECT_EQ(owner.Pending(), 0u);
}

TEST(QueueOwner, PendingSendsAreAnsweredWhenTheOwnerGoes)
{
    // Starts at -1, so that an answer of 0 can be told from none.
    std::atomic<platform::LResult> result {-1};
    std::thread sender;
    {
        test::QueueOwner owner;
        sender = std::thread([&] { result = owner.SendMessage(platform::UM_SELECT_ITEM, 1, 0); });
        // The send must be queued before the owner is destroyed, or the thread would call an
        // object that is gone.
        while (owner.Pending() == 0)
            std::this_thread::yield();
    }
    sender.join();
    EXPECT_EQ(result.load(), 0);
}

} // namespace
