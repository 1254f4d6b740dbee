#include "platform/ui/qt/GuiCallQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using platform::GuiCallQueue;

void PumpUntil(const std::atomic<bool>& done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(GuiCallQueue, PostsAndCallsRunOnTheGuiThreadInTheOrderQueued)
{
    GuiCallQueue gui;
    std::vector<int> order;
    std::vector<bool> onGui;
    std::atomic<bool> done {false};
    const auto guiThread = std::this_thread::get_id();
    auto record = [&](int n) {
        order.push_back(n);
        onGui.push_back(std::this_thread::get_id() == guiThread);
    };
    std::thread worker([&] {
        gui.Post([&] { record(0); });
        EXPECT_TRUE(gui.Call([&] { record(1); }));
        gui.Post([&] { record(2); });
        done = true;
    });
    PumpUntil(done);
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(onGui, (std::vector<bool> {true, true, true}));
}

TEST(GuiCallQueue, ACallOnTheGuiThreadRunsAtOnceAndNotAfterClose)
{
    GuiCallQueue gui;
    int runs = 0;
    EXPECT_TRUE(gui.Call([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    gui.Close();
    EXPECT_FALSE(gui.Call([&] { ++runs; }));
    EXPECT_FALSE(gui.Post([&] { ++runs; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

// A window that closes from inside a call (its close command run through the queue): the caller
// is released only once the work has finished, never while it still uses the caller's data.
TEST(GuiCallQueue, CloseDuringARunningCallReleasesTheCallerOnlyWhenTheWorkIsDone)
{
    GuiCallQueue gui;
    std::atomic<bool> done {false};
    bool ran = false;
    bool finished = false;
    bool finishedSeen = false;
    std::thread worker([&] {
        ran = gui.Call([&] {
            gui.Close();
            finished = true;
        });
        finishedSeen = finished;
        done = true;
    });
    PumpUntil(done);
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(finishedSeen);
}

// Our own data handed to the GUI thread and then written again by the worker without any order
// between the two: a real race, which the thread checker must report although the GUI thread's
// side runs inside Qt's event dispatch. Ends the process, so that the checker's report at exit
// decides its status.
[[noreturn, maybe_unused]] void RaceOnDataHandedOver()
{
    GuiCallQueue gui;
    int shared = 0; // deliberately unguarded
    std::atomic<bool> ran {false};
    std::thread worker([&] {
        gui.Post([&] {
            ++shared;
            ran = true;
        });
        shared = 2;
    });
    PumpUntil(ran);
    worker.join();
    std::exit(shared > 0 ? 0 : 1);
}

// The ThreadSanitizer suppressions (tests/support/QtTsanSuppressions.cpp) are kept to Qt's own
// frames: this shows that they hide no race of ours that travels through the queue. It runs the
// race in a child process and expects the checker's report and exit status there; other builds
// cannot see races and skip it.
TEST(GuiCallQueueDeathTest, ThreadSanitizerStillSeesARaceOnDataHandedOver)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kReportedStatus = 66; // ThreadSanitizer's exit status after a report
    EXPECT_EXIT(
        RaceOnDataHandedOver(), testing::ExitedWithCode(kReportedStatus), "ThreadSanitizer: data race");
#else
    GTEST_SKIP() << "only a ThreadSanitizer build sees races";
#endif
}

} // namespace
