/*
 * Checks that messages given to a QtMessageOwner from any thread are handled on the GUI thread in
 * the order given. The test body is the GUI thread, so a worker's message waits until the body
 * pumps Qt's events. Posts return without waiting, sends wait for the handler's result, and Close
 * ends both.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/ui/qt/QtMessageOwner.h"

namespace {

using platform::LParam;
using platform::LResult;
using platform::MessageId;
using platform::QtMessageOwner;
using platform::WParam;

struct Received {
    MessageId message;
    WParam wparam;
    bool onGuiThread;
};

class MessageOwnerTest : public ::testing::Test {
protected:
    // The sum gives each send a reply that can be checked, and the handler notes which thread it
    // ran on.
    QtMessageOwner m_owner {[this](MessageId message, WParam wparam, LParam lparam) {
        m_received.push_back({message, wparam, QThread::currentThread() == qApp->thread()});
        return static_cast<LResult>(wparam) + lparam;
    }};
    std::vector<Received> m_received;

    // Has no time limit, so the condition must come true through the events handled here or
    // through another thread.
    void PumpUntil(const std::function<bool()>& done)
    {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

TEST_F(MessageOwnerTest, PostsFromOneThreadArriveInOrderOnTheGuiThread)
{
    constexpr int kCount = 500;
    std::thread worker([this] {
        for (int i = 0; i < kCount; ++i)
            EXPECT_TRUE(m_owner.PostMessage(platform::MM_WOM_DONE, static_cast<WParam>(i), 0));
    });
    // Joining before any pumping works only because a post does not wait; all 500 messages are
    // still queued at this point.
    worker.join();
    EXPECT_TRUE(m_received.empty()) << "a post is never handled on the poster's thread";
    PumpUntil([this] { return m_received.size() == kCount; });
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(m_received[static_cast<std::size_t>(i)].wparam, static_cast<WParam>(i));
        EXPECT_TRUE(m_received[static_cast<std::size_t>(i)].onGuiThread);
    }
}

TEST_F(MessageOwnerTest, ASendFromAWorkerWaitsForTheGuiThreadAndKeepsTheOrder)
{
    // -1 means no answer yet: the handled send gives 40 + 2 = 42 and a refused one gives 0.
    std::atomic<LResult> result {-1};
    std::thread worker([&] {
        m_owner.PostMessage(platform::UM_SOURCE_END, 1, 0);
        result = m_owner.SendMessage(platform::UM_SELECT_ITEM, 40, 2);
    });
    // Nothing is handled until the GUI thread runs its events, and the send waits for that.
    PumpUntil([&] { return result.load() != -1; });
    worker.join();
    EXPECT_EQ(result.load(), 42);
    ASSERT_EQ(m_received.size(), 2u);
    EXPECT_EQ(m_received[0].message, platform::UM_SOURCE_END);
    EXPECT_EQ(m_received[1].message, platform::UM_SELECT_ITEM);
    EXPECT_TRUE(m_received[1].onGuiThread);
}

TEST_F(MessageOwnerTest, ASendOnTheGuiThreadIsHandledAtOnce)
{
    // Nothing pumps here, so the reply 3 + 4 = 7 can only come from a direct call of the handler.
    EXPECT_EQ(m_owner.SendMessage(platform::UM_PICK_ITEM, 3, 4), 7);
    ASSERT_EQ(m_received.size(), 1u);
}

TEST_F(MessageOwnerTest, CloseReleasesAWaitingSendAndRefusesLaterMessages)
{
    // Set just before the send, so Close may come before or during the wait; the result must be 0
    // either way, where a handled message would give 5.
    std::atomic<bool> sending {false};
    std::atomic<LResult> result {-1};
    std::thread worker([&] {
        sending = true;
        result = m_owner.SendMessage(platform::UM_SELECT_ITEM, 5, 0);
    });
    while (!sending)
        std::this_thread::yield();
    // The GUI thread does not pump; it closes, as a window going away does, and can then wait.
    m_owner.Close();
    worker.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(m_owner.PostMessage(platform::MM_WOM_DONE, 0, 0));
    std::thread late([&] { result = m_owner.SendMessage(platform::UM_SELECT_ITEM, 5, 0); });
    late.join();
    EXPECT_EQ(result.load(), 0);
    // Pumps once more to show that the released send left nothing behind that is delivered late.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_received.empty());
}

} // namespace
