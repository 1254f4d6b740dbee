// The worker pool: every track reaches its own file, a reader far ahead waits instead of failing,
// and a stop leaves no file of a track that was not finished.
#include "encode/FlacEncodePool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "tests/encode/FlacReader.h"
#include "tests/support/WavWriter.h"

namespace {

// Track n's own samples: no two tracks alike, so a mix-up shows.
std::vector<std::uint8_t> TrackSamples(std::size_t n, std::uint32_t frames = 3000)
{
    std::vector<std::uint8_t> samples
        = test::PatternSamples({}, frames + 1000 * static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < samples.size(); i += 2)
        samples[i] = static_cast<std::uint8_t>(samples[i] + n);
    return samples;
}

// Index, file name, samples and track number tag all come from the same n, so a test can check
// each of them against the others after the pool is done.
FlacEncodePool::Track MakeTrack(const test::TempDir& dir, std::size_t n)
{
    FlacEncodePool::Track track;
    track.index = n;
    track.path = dir.File(std::to_string(n) + ".flac");
    track.samples = TrackSamples(n);
    track.tags.trackNumber = std::to_string(n);
    return track;
}

TEST(FlacEncodePool, EveryTrackDecodesToItsOwnSamples)
{
    struct Case {
        const char* name;
        unsigned workers;
        std::size_t maxWaitingBytes;
    };
    // A limit of 1 byte is smaller than any single track. Such a track must still be accepted,
    // with Submit waiting for room instead of refusing it or hanging.
    const std::vector<Case> cases = {
        {"one worker", 1, FlacEncodePool::kDefaultWaitingBytes},
        {"four workers", 4, FlacEncodePool::kDefaultWaitingBytes},
        {"a reader held back after every track", 3, 1},
    };
    constexpr std::size_t kTracks = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::vector<FlacEncodePool::Outcome> outcomes;
        {
            // The pool lives in this inner block, so it is destroyed before the files are read
            // back. The outcomes are declared outside to outlive it.
            FlacEncodePool pool(test::FormatOf({}), nullptr, c.workers, c.maxWaitingBytes);
            for (std::size_t n = 1; n <= kTracks; ++n)
                pool.Submit(MakeTrack(dir, n));
            outcomes = pool.Finish();
        }
        ASSERT_EQ(outcomes.size(), kTracks);
        // Nine outcomes with nine different indexes mean exactly one for each track. No order is
        // assumed, since several workers may finish in any order.
        std::set<std::size_t> seen;
        for (const FlacEncodePool::Outcome& o : outcomes) {
            EXPECT_EQ(o.result, EncodeResult::Written) << o.index;
            seen.insert(o.index);
        }
        EXPECT_EQ(seen.size(), kTracks);
        for (std::size_t n = 1; n <= kTracks; ++n) {
            const auto decoded = test::ReadFlac(dir.File(std::to_string(n) + ".flac"));
            ASSERT_TRUE(decoded) << n;
            EXPECT_EQ(decoded->samples, TrackSamples(n)) << n;
            EXPECT_EQ(decoded->comments.find("TRACKNUMBER")->second, std::to_string(n));
        }
    }
}

TEST(FlacEncodePool, AFailedTrackIsToldAndTheOthersGoOn)
{
    test::TempDir dir;
    FlacEncodePool pool(test::FormatOf({}), nullptr, 2);
    pool.Submit(MakeTrack(dir, 1));
    FlacEncodePool::Track lost = MakeTrack(dir, 2);
    // Only the path is changed. The index stays 2, so the failure can be matched to its track.
    lost.path = dir.File("missing/2.flac");
    // Capturing starts before the bad track is submitted, because a worker may report the failure
    // at once, and ends after Finish, when every outcome is in.
    testing::internal::CaptureStderr();
    pool.Submit(std::move(lost));
    pool.Submit(MakeTrack(dir, 3));
    std::vector<FlacEncodePool::Outcome> outcomes = pool.Finish();
    testing::internal::GetCapturedStderr();
    std::map<std::size_t, EncodeResult> byTrack;
    for (const FlacEncodePool::Outcome& o : outcomes)
        byTrack[o.index] = o.result;
    EXPECT_EQ(byTrack,
        (std::map<std::size_t, EncodeResult> {
            {1, EncodeResult::Written}, {2, EncodeResult::Failed}, {3, EncodeResult::Written}}));
    // Finish hands each outcome out once.
    EXPECT_TRUE(pool.Finish().empty());
}

TEST(FlacEncodePool, StoppedTracksLeaveNoFiles)
{
    test::TempDir dir;
    // Declared before the pool, which is given its address, so it is destroyed after the pool.
    std::atomic<bool> stop {false};
    FlacEncodePool pool(test::FormatOf({}), &stop, 2);
    pool.Submit(MakeTrack(dir, 1));
    // Finish waits for track 1, so its file is complete before the flag is set. Without this the
    // first result would depend on timing. The pool goes on taking tracks afterwards.
    ASSERT_EQ(pool.Finish().size(), 1u);
    stop = true;
    for (std::size_t n = 2; n <= 6; ++n)
        pool.Submit(MakeTrack(dir, n));
    const std::vector<FlacEncodePool::Outcome> outcomes = pool.Finish();
    // A stopped track is still reported: tracks 2 to 6 give five outcomes.
    ASSERT_EQ(outcomes.size(), 5u);
    for (const FlacEncodePool::Outcome& o : outcomes)
        EXPECT_EQ(o.result, EncodeResult::Stopped) << o.index;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> {"1.flac"});
}

std::vector<std::string> FileNames(const test::TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Tracks streamed in reader-sized blocks: each encoder takes its samples while they come, so a
// track far larger than the limit on waiting samples passes (were the encoder to start only at
// End, the reader would wait for good), and an abandoned track leaves no file beside the others.
TEST(FlacEncodePool, StreamedTracksAreEncodedWhileTheyComeAndAbandonedOnesLeaveNoFile)
{
    constexpr std::size_t kBlock = 25 * 2352; // what the import reads at a time
    constexpr std::uint32_t kFrames = 400000; // 1.6 MB: several of the pieces a worker is handed
    struct Case {
        const char* name;
        unsigned workers;
        std::size_t maxWaitingBytes;
    };
    const std::vector<Case> cases = {
        {"one worker, a limit under one block", 1, 1},
        {"three workers, a limit of a few blocks", 3, 4 * kBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::vector<FlacEncodePool::Outcome> outcomes;
        {
            FlacEncodePool pool(test::FormatOf({}), nullptr, c.workers, c.maxWaitingBytes);
            for (std::size_t n = 1; n <= 4; ++n) {
                FlacEncodePool::Track track = MakeTrack(dir, n);
                const std::vector<std::uint8_t> samples = TrackSamples(n, kFrames);
                pool.Begin(std::move(track), samples.size() / 4);
                for (std::size_t at = 0; at < samples.size(); at += kBlock)
                    pool.Add(std::span(samples).subspan(at, std::min(kBlock, samples.size() - at)));
                if (n == 3)
                    pool.Abandon();
                else
                    pool.End();
            }
            outcomes = pool.Finish();
        }
        std::map<std::size_t, EncodeResult> byTrack;
        for (const FlacEncodePool::Outcome& o : outcomes)
            byTrack[o.index] = o.result;
        EXPECT_EQ(byTrack,
            (std::map<std::size_t, EncodeResult> {{1, EncodeResult::Written}, {2, EncodeResult::Written},
                {3, EncodeResult::Stopped}, {4, EncodeResult::Written}}));
        EXPECT_EQ(FileNames(dir), (std::vector<std::string> {"1.flac", "2.flac", "4.flac"}));
        for (const std::size_t n : {1, 2, 4}) {
            const auto decoded = test::ReadFlac(dir.File(std::to_string(n) + ".flac"));
            ASSERT_TRUE(decoded) << n;
            EXPECT_EQ(decoded->samples, TrackSamples(n, kFrames)) << n;
        }
    }
}

// A track read again (Restart): its file holds the second read when that one is whole (End), the
// first when the second failed (Revert), and nothing when the track is given up (Abandon); one
// outcome for it in every case, and no temporary file left. One worker and a limit under one
// block: the first read waits aside without holding the worker the second read needs.
TEST(FlacEncodePool, ATrackReadAgainIsWrittenFromOneReadOnly)
{
    static constexpr std::size_t kBlock = 25 * 2352;
    constexpr std::uint32_t kFrames = 400000;
    enum class Then { End, Revert, Abandon };
    struct Case {
        const char* name;
        Then then;
        const char* kept; // the read track 2's file holds, or none
    };
    const Case cases[] = {
        {"the second read is whole", Then::End, "second"},
        {"the second read failed", Then::Revert, "first"},
        {"the track is given up", Then::Abandon, nullptr},
    };
    const auto stream = [](FlacEncodePool& pool, const std::vector<std::uint8_t>& samples) {
        for (std::size_t at = 0; at < samples.size(); at += kBlock)
            pool.Add(std::span(samples).subspan(at, std::min(kBlock, samples.size() - at)));
    };
    const std::vector<std::uint8_t> first = TrackSamples(2, kFrames);
    std::vector<std::uint8_t> second = first;
    for (std::size_t i = 0; i < second.size(); i += 4)
        second[i] = static_cast<std::uint8_t>(second[i] ^ 0x55);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::vector<FlacEncodePool::Outcome> outcomes;
        {
            FlacEncodePool pool(test::FormatOf({}), nullptr, 1, 1);
            for (std::size_t n = 1; n <= 3; ++n) {
                const std::vector<std::uint8_t> samples = n == 2 ? first : TrackSamples(n, kFrames);
                pool.Begin(MakeTrack(dir, n), samples.size() / 4);
                stream(pool, samples);
                if (n == 2) {
                    pool.Restart();
                    stream(pool, second);
                    if (c.then == Then::Revert)
                        pool.Revert();
                    else if (c.then == Then::Abandon)
                        pool.Abandon();
                }
                pool.End();
            }
            outcomes = pool.Finish();
        }
        using Results = std::map<std::size_t, std::vector<EncodeResult>>;
        Results byTrack;
        for (const FlacEncodePool::Outcome& o : outcomes)
            byTrack[o.index].push_back(o.result);
        const EncodeResult two = c.kept ? EncodeResult::Written : EncodeResult::Stopped;
        const Results expected {{1, {EncodeResult::Written}}, {2, {two}}, {3, {EncodeResult::Written}}};
        EXPECT_EQ(byTrack, expected);
        const std::vector<std::string> all {"1.flac", "2.flac", "3.flac"};
        const std::vector<std::string> without {"1.flac", "3.flac"};
        EXPECT_EQ(FileNames(dir), c.kept ? all : without);
        if (c.kept) {
            const auto decoded = test::ReadFlac(dir.File("2.flac"));
            ASSERT_TRUE(decoded);
            EXPECT_TRUE(decoded->samples == (std::string_view(c.kept) == "first" ? first : second));
        }
    }
}

// A stop while a track streams ends it without a file.
TEST(FlacEncodePool, AStopWhileATrackStreamsLeavesNoFile)
{
    test::TempDir dir;
    std::atomic<bool> stop {false};
    FlacEncodePool pool(test::FormatOf({}), &stop, 1, 1);
    FlacEncodePool::Track track = MakeTrack(dir, 1);
    const std::vector<std::uint8_t> samples = std::move(track.samples);
    pool.Begin(std::move(track), samples.size() / 4 * 3);
    pool.Add(samples);
    stop = true;
    pool.Add(samples);
    pool.Add(samples);
    const std::vector<FlacEncodePool::Outcome> outcomes = pool.Finish();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].result, EncodeResult::Stopped);
    EXPECT_TRUE(FileNames(dir).empty());
}

// The pool takes two workers for each core the process may use (taskset, a container), at most
// sixteen, not as many as the machine has.
TEST(FlacEncodePool, WorkersFollowTheCoresTheThreadMayUse)
{
    cpu_set_t original;
    ASSERT_EQ(::sched_getaffinity(0, sizeof original, &original), 0);
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &original))
            cores.push_back(cpu);
    for (const std::size_t count : {std::size_t {1}, std::size_t {2}, std::size_t {9}, cores.size()}) {
        if (count > cores.size())
            continue;
        SCOPED_TRACE(count);
        cpu_set_t some;
        CPU_ZERO(&some);
        for (std::size_t i = 0; i < count; ++i)
            CPU_SET(cores[i], &some);
        ASSERT_EQ(::sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(FlacEncodePool::DefaultWorkerCount(), std::min<std::size_t>(2 * count, 16));
    }
    ASSERT_EQ(::sched_setaffinity(0, sizeof original, &original), 0);
}

} // namespace
