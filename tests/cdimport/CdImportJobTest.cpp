#include "cdimport/CdImportJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Carries out the job's calls until the job has ended; the job wakes the queue when it ends.
void PumpUntilDone(CdImportJob& job)
{
    while (job.IsRunning())
        job.GuiCalls().RunNext();
}

TEST(CdImportJob, RequestsRunOnTheGuiThreadInOrderWhileTheJobWaits)
{
    CdImportJob job(std::make_unique<platform::CallQueue>());
    const std::thread::id gui = std::this_thread::get_id(); // the thread that made the queue
    std::vector<int> order;
    std::vector<bool> onGui;
    std::vector<bool> results;
    ASSERT_TRUE(job.StartWork([&] {
        for (int i = 0; i < 3; ++i) {
            results.push_back(job.GuiCalls().Call([&, i] {
                order.push_back(i);
                onGui.push_back(std::this_thread::get_id() == gui);
            }));
        }
    }));
    PumpUntilDone(job);
    job.Wait();
    EXPECT_EQ(order, (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(onGui, (std::vector<bool> {true, true, true}));
    EXPECT_EQ(results, (std::vector<bool> {true, true, true}));
}

TEST(CdImportJob, OneJobAtATime)
{
    CdImportJob job(std::make_unique<platform::CallQueue>());
    std::atomic<bool> release {false};
    std::atomic<int> runs {0};
    const auto work = [&] {
        ++runs;
        while (!release)
            std::this_thread::sleep_for(1ms);
    };
    ASSERT_TRUE(job.StartWork(work));
    EXPECT_TRUE(job.IsRunning());
    EXPECT_FALSE(job.StartWork(work));
    release = true;
    job.Wait();
    EXPECT_FALSE(job.IsRunning());
    EXPECT_TRUE(job.StartWork(work)) << "a finished job can be started again";
    job.Wait();
    EXPECT_EQ(runs, 2);
}

// A stop while the job waits for a request the GUI thread has not carried out: the request is
// dropped (it never runs, even when the event loop gets to it later) and later ones are refused.
TEST(CdImportJob, StopDropsWaitingRequestsAndRefusesLaterOnes)
{
    CdImportJob job(std::make_unique<platform::CallQueue>());
    std::atomic<bool> calling {false};
    std::atomic<bool> ran {false};
    bool first = true;
    bool second = true;
    ASSERT_TRUE(job.StartWork([&] {
        calling = true;
        first = job.GuiCalls().Call([&] { ran = true; });
        second = job.GuiCalls().Call([&] { ran = true; });
    }));
    while (!calling)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    job.RequestStop();
    job.Wait();
    EXPECT_FALSE(job.GuiCalls().RunQueued()) << "nothing left for the GUI thread to run";
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(job.StopRequested());
}

// The GUI thread waiting for the job must not deadlock with a job waiting for the GUI thread.
TEST(CdImportJob, WaitCarriesOutTheRequestsOfTheJob)
{
    CdImportJob job(std::make_unique<platform::CallQueue>());
    int value = 0;
    bool result = false;
    ASSERT_TRUE(job.StartWork([&] { result = job.GuiCalls().Call([&] { value = 42; }); }));
    job.Wait(); // no event loop runs here
    EXPECT_TRUE(result);
    EXPECT_EQ(value, 42);
}

TEST(CdImportJob, DestroyingTheJobStopsAndJoinsIt)
{
    std::atomic<bool> refused {false};
    {
        CdImportJob job(std::make_unique<platform::CallQueue>());
        ASSERT_TRUE(job.StartWork([&] {
            while (job.GuiCalls().Call([] {}))
                std::this_thread::sleep_for(1ms);
            refused = true;
        }));
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(refused);
}

} // namespace
