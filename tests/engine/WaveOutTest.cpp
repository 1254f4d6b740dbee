// The engine's states, driven one completion at a time through the fake device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "engine/WaveFile.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/FakeWaveOut.h"
#include "tests/support/QueueOwner.h"

namespace {

using enginetest::Layout;
using enginetest::MakeWav;
using enginetest::Slice;
using platform::MM_WOM_DONE;
using platform::UM_SOURCE_END;

// That makes 4410 frames of 4 bytes; the tests divide by 4 wherever the engine counts in frames.
constexpr std::uint32_t kBlock = 17640; // 100 ms of 44.1 kHz 16-bit stereo

// Members are destroyed in reverse order and after the locals of a test body, so a CWaveFile made
// in a test is gone before the owner it points to, the fake device layer and the folder with its
// WAV file.
class EngineTest : public ::testing::Test {
protected:
    // The ids of every message pumped so far.
    std::vector<platform::MessageId> Ids()
    {
        // Draining comes first because History() holds what has been pumped, not what is still
        // waiting. It keeps the messages of earlier drains too, so the result covers the test from
        // its start.
        owner.Drain();
        std::vector<platform::MessageId> ids;
        for (const test::Message& m : owner.History())
            ids.push_back(m.id);
        return ids;
    }

    // Looks the device up afresh at each call: a second Start opens another one and CloseOutput
    // leaves none, so a reference must not be kept across them. The check is an EXPECT because the
    // ASSERT macros cannot be used in a function that returns a value.
    test::FakeWaveDevice& Device()
    {
        test::FakeWaveDevice* device = fake.Device();
        EXPECT_NE(device, nullptr);
        return *device;
    }

    test::TempDir dir;
    test::ScopedFakeWaveOut fake;
    test::QueueOwner owner;
};

// A source with a fixed granularity, as a CD track has.
class GranularFile : public CWaveFile {
public:
    using CWaveFile::CWaveFile;
    // A 100 ms buffer of 17640 bytes would hold 7.5 units of 2352, so it is cut to 7 units, 16464
    // bytes, the figure the buffer length test expects.
    std::uint32_t GetBufferGranularity() const override { return 2352; }
};

TEST_F(EngineTest, StartQueuesTwoBlocksAndEachCompletionRefillsAndPostsTheQueuedBlock)
{
    std::vector<std::uint8_t> samples;
    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(MakeWav(dir, "a.wav", {}, 44100, &samples)));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));

    auto queued = Device().QueuedHeaders();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0]->dwBufferLength, kBlock);
    // The position counts frames read from the source, not frames heard: two blocks make 8820
    // frames although nothing has been played yet.
    EXPECT_EQ(file.m_position.load(), 2 * kBlock / 4);

    ASSERT_TRUE(Device().Complete());
    const auto done = owner.WaitForMessage();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->id, MM_WOM_DONE);
    EXPECT_EQ(done->wparam, reinterpret_cast<platform::WParam>(file.m_hWaveOut));
    // The notice shows the block just queued again: the third one.
    const auto* header = reinterpret_cast<const platform::WAVEHDR*>(done->lparam);
    // The length is checked first because the comparison below runs over exactly that many bytes,
    // from byte 35280 of the samples, where the third block starts.
    ASSERT_EQ(header->dwBufferLength, CWaveOut::kNoticeBytes);
    EXPECT_EQ(0, std::memcmp(header->lpData, samples.data() + 2 * kBlock, header->dwBufferLength));
    EXPECT_EQ(Device().Queued(), 2u);
    EXPECT_EQ(Device().Played(), Slice(samples, 0, kBlock));
}

// Durations outside 1 to 9999 ms leave the previous length in force, which is 100 ms on a new
// object. The byte count is then rounded down to the source's granularity and to whole frames.
TEST_F(EngineTest, BufferLengthFollowsDurationGranularityAndWholeFrames)
{
    struct Case {
        const char* name;
        test::WavLayout layout;
        bool cdGranularity;
        std::vector<std::uint32_t> durations; // Start calls in turn
        std::uint32_t expected; // bytes per buffer after the last
    };
    // Worked values: 9999 ms at 176400 bytes a second is 1763823 bytes, cut to 1763820 for 4-byte
    // frames. At 11025 Hz mono, 100 ms is 2205 bytes, cut to 2204 for 2-byte frames. For 24-bit
    // stereo, 26460 bytes are already 4410 whole frames of 6.
    const std::vector<Case> cases = {
        {"default 100 ms", {}, false, {100}, kBlock},
        {"0 keeps the first 100 ms", {}, false, {0}, kBlock},
        {"10000 keeps the previous 50", {}, false, {50, 10000}, kBlock / 2},
        {"9999 is taken", {}, false, {9999}, 1763823 / 4 * 4},
        {"CD sectors", {}, true, {100}, 16464},
        {"whole frames at 11025 Hz mono", Layout(1, 11025, 16), false, {100}, 2204},
        {"24-bit stereo", Layout(2, 44100, 24), false, {100}, 26460},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CWaveFile> file
            = c.cdGranularity ? std::make_unique<GranularFile>(&owner) : std::make_unique<CWaveFile>(&owner);
        // 21 seconds are enough to fill two buffers of 9999 ms. With a shorter source the second
        // header would show the length of a cut last block instead of the buffer size.
        ASSERT_TRUE(file->Open(MakeWav(dir, "b.wav", c.layout, 44100 * 21)));
        for (std::uint32_t ms : c.durations)
            ASSERT_TRUE(file->Start(file->m_sourceFormat, ms));
        EXPECT_EQ(file->m_headers[0].dwBufferLength, c.expected);
        EXPECT_EQ(file->m_headers[1].dwBufferLength, c.expected);
        file->CloseFile();
    }
}

TEST_F(EngineTest, DrainPlaysTheLastBlockThenPostsOneEnd)
{
    // Two and a half blocks: the third is a half block, played as it is.
    std::vector<std::uint8_t> samples;
    CWaveFile file(&owner);
    // 11025 frames are 44100 bytes: two blocks of 17640 and one of 8820.
    ASSERT_TRUE(file.Open(MakeWav(dir, "c.wav", {}, kBlock * 5 / 2 / 4, &samples)));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));

    // The count is 3 although two buffers were queued at the start, because the refill made during
    // the first completion is completed as well.
    EXPECT_EQ(Device().CompleteAll(), 3u);
    EXPECT_EQ(Device().Queued(), 0u);
    EXPECT_EQ(Device().Played(), samples);
    // Block 1's buffer comes back and takes the half block 3; block 2's comes back empty (no end
    // yet: block 3 is still queued); the end follows the return of block 3.
    const std::vector<platform::MessageId> expected {MM_WOM_DONE, MM_WOM_DONE, MM_WOM_DONE, UM_SOURCE_END};
    EXPECT_EQ(Ids(), expected);
}

TEST_F(EngineTest, ShortSourcePlaysItsOnlyBlockWithNothingAfterIt)
{
    // 8-bit silence is 0x80, not 0: padding of either kind would show.
    for (const test::WavLayout& layout : {Layout(1, 22050, 8), Layout(2, 44100, 16)}) {
        SCOPED_TRACE(layout.bitsPerSample);
        std::vector<std::uint8_t> samples;
        // A queue for each case keeps the counts below from including the other case's messages.
        // It is declared before the file so that it outlives it.
        test::QueueOwner caseOwner;
        CWaveFile file(&caseOwner);
        ASSERT_TRUE(file.Open(MakeWav(dir, "d.wav", layout, 100, &samples)));
        ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
        EXPECT_EQ(Device().Queued(), 1u);
        EXPECT_EQ(Device().CompleteAll(), 1u);
        EXPECT_EQ(Device().Played(), samples);
        // One notice for the returned block and one end message, both posted by the single
        // completion.
        EXPECT_EQ(caseOwner.Drain().size(), 2u);
        EXPECT_EQ(caseOwner.Count(UM_SOURCE_END), 1u);
    }
}

// The two rows fail at different stages. With no samples the device is opened, finds nothing to
// queue and is closed again. At 1 Hz a second is 4 bytes, so 100 ms come to less than one 4-byte
// frame and Start gives up before opening.
TEST_F(EngineTest, StartFailsWithNoDeviceAndNoNoticeWhenNothingCanPlay)
{
    struct Case {
        const char* name;
        test::WavLayout layout;
        std::uint32_t frames;
        bool opensDevice;
    };
    // 1 Hz: 100 ms hold no whole frame; the device is never asked.
    const std::vector<Case> cases = {
        {"no samples", {}, 0, true},
        {"1 Hz", Layout(2, 1, 16), 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::QueueOwner caseOwner;
        CWaveFile file(&caseOwner);
        ASSERT_TRUE(file.Open(MakeWav(dir, "e.wav", c.layout, c.frames)));
        // The fake serves both cases and its count of opens keeps growing, so the difference is
        // compared.
        const std::size_t opens = fake.Backend().Opens();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(file.Start(file.m_sourceFormat, 100));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fake.Backend().Opens() - opens, c.opensDevice ? 1u : 0u);
        EXPECT_EQ(fake.Device(), nullptr);
        EXPECT_EQ(file.m_hWaveOut, nullptr);
        EXPECT_EQ(caseOwner.Drain().size(), 0u);
        if (!c.opensDevice) {
            EXPECT_NE(said.find("no whole frame"), std::string::npos) << said;
        }
    }
}

// TogglePause returns the new state, true when paused. While paused, the fake refuses to complete
// a block and both stay queued.
TEST_F(EngineTest, TogglePauseHaltsAndRestartsTheQueue)
{
    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(MakeWav(dir, "f.wav", {}, 44100)));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    EXPECT_TRUE(file.TogglePause());
    EXPECT_EQ(file.m_paused.load(), 1);
    EXPECT_FALSE(Device().Complete());
    EXPECT_EQ(Device().Queued(), 2u);
    EXPECT_FALSE(file.TogglePause());
    EXPECT_EQ(file.m_paused.load(), 0);
    EXPECT_TRUE(Device().Complete());
    // The first two writes come from Start, the last from the refill after the restart; pausing
    // itself writes nothing.
    const std::vector<std::string> calls {"write", "write", "pause", "restart", "write"};
    EXPECT_EQ(Device().Calls(), calls);
}

TEST_F(EngineTest, StartWhileRunningDropsTheQueueAndGoesOnFromTheReadPosition)
{
    std::vector<std::uint8_t> samples;
    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(MakeWav(dir, "g.wav", {}, 44100, &samples)));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    ASSERT_TRUE(Device().Complete());
    // Clears the notice of the completion above, so that the count after the second Start shows
    // just what the restart posts.
    owner.Drain();
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    EXPECT_EQ(fake.Backend().Opens(), 2u);
    // The old queue came back silently; the new device starts three blocks in.
    EXPECT_EQ(owner.Drain().size(), 0u);
    ASSERT_TRUE(Device().Complete());
    // Two blocks were read by the first Start and one by the refill, so the next read begins at
    // byte 52920. Blocks 2 and 3 were queued on the old device and are not played again.
    EXPECT_EQ(Device().Played(), Slice(samples, 3 * kBlock, kBlock));
}

TEST_F(EngineTest, StartWithoutAValidRecordChangesNothing)
{
    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(MakeWav(dir, "h.wav", {}, 44100)));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    platform::WAVEFORMATEX unmarked = file.m_sourceFormat;
    // A cbSize of 0 marks a record as not valid, the same state CloseOutput leaves in m_format.
    // Start has to check this before it touches the running device: the count of opens stays at 1
    // and both blocks remain queued.
    unmarked.cbSize = 0;
    EXPECT_FALSE(file.Start(unmarked, 100));
    EXPECT_EQ(fake.Backend().Opens(), 1u);
    EXPECT_EQ(Device().Queued(), 2u);
}

// A refused open must leave the handle null and post nothing, so that the owner never sees a
// message for a device that did not start.
TEST_F(EngineTest, RefusedFormatLeavesNoDevice)
{
    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(MakeWav(dir, "i.wav", {}, 44100)));
    fake.Backend().RefuseFormats(true);
    EXPECT_FALSE(file.Start(file.m_sourceFormat, 100));
    EXPECT_EQ(file.m_hWaveOut, nullptr);
    EXPECT_EQ(fake.Device(), nullptr);
    EXPECT_EQ(owner.Pending(), 0u);
}

TEST_F(EngineTest, CloseOutputReturnsTheQueueSilentlyAndKeepsTheNoticesReadable)
{
    std::vector<std::uint8_t> samples;
    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(MakeWav(dir, "j.wav", {}, 44100, &samples)));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    ASSERT_TRUE(Device().Complete());
    file.CloseOutput();
    // The second call finds no device and must change nothing.
    file.CloseOutput();
    EXPECT_EQ(fake.Device(), nullptr);
    EXPECT_EQ(file.m_hWaveOut, nullptr);
    EXPECT_EQ(file.m_format.cbSize, 0);
    // The one notice posted before the close still shows its block, after a restart too.
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    // One message in total: the two blocks that were queued at the close came back without a
    // notice. The pointer in this message is read only now, after a close and a new Start, so the
    // memory behind it must not be freed or reused by either.
    const auto messages = owner.Drain();
    ASSERT_EQ(messages.size(), 1u);
    const auto* header = reinterpret_cast<const platform::WAVEHDR*>(messages[0].lparam);
    EXPECT_EQ(0, std::memcmp(header->lpData, samples.data() + 2 * kBlock, header->dwBufferLength));
}

TEST_F(EngineTest, StopKeepsThePositionAndPlayResumesFromIt)
{
    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(MakeWav(dir, "k.wav", {}, 44100)));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    Device().Complete();
    file.Stop();
    // Three blocks have been read, 13230 frames or 300 ms, though just one was heard. Stop keeps
    // this read position and leaves the file open.
    EXPECT_EQ(file.m_position.load(), 3 * kBlock / 4);
    EXPECT_EQ(file.GetPositionMs(), 300u);
    EXPECT_TRUE(file.IsOpen());
}

// An owner that falls behind while the device keeps returning buffers reads newer copies, but
// never one that is being written: every block of the source is one byte value, so a torn copy
// shows two.
TEST_F(EngineTest, AnOwnerThatFallsBehindReadsWholeCopies)
{
    constexpr std::uint32_t kBlocks = 400;
    std::vector<std::uint8_t> data(std::size_t {kBlocks} * kBlock);
    // Values run from 1 to 250 and then start over, so neighbouring blocks always differ, even
    // where 250 is followed by 1.
    for (std::uint32_t k = 0; k < kBlocks; ++k)
        std::fill_n(
            data.begin() + std::ptrdiff_t {k} * kBlock, kBlock, static_cast<std::uint8_t>(k % 250 + 1));
    const std::string path = dir.File("blocks.wav");
    test::WriteWavFile(path, {}, data);
    fake.Backend().RecordPlayed(false);
    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    // One completion before the thread starts gives the owner a notice whose header the loop can
    // read over and over.
    ASSERT_TRUE(Device().Complete());
    const auto first = owner.WaitForMessage();
    ASSERT_TRUE(first && first->id == MM_WOM_DONE);
    const auto* header = reinterpret_cast<const platform::WAVEHDR*>(first->lparam);

    // From here to the join there must be no ASSERT: returning early would destroy a joinable
    // std::thread, which ends the process.
    std::thread device([&] { Device().CompleteAll(kBlocks); });
    std::size_t torn = 0;
    std::size_t reads = 0;
    // The loop ends when the device has run dry; the limit on reads bounds it if that takes long.
    while (Device().Queued() > 0 && reads < 200000) {
        file.ReadNotice(*header, [&](const std::uint8_t* copy, std::uint32_t length) {
            // Adds 1 when some byte differs from the first one, that is, when parts of two blocks
            // are mixed in one copy.
            torn += std::count(copy, copy + length, copy[0]) != static_cast<std::ptrdiff_t>(length);
        });
        ++reads;
    }
    device.join();
    EXPECT_EQ(torn, 0u) << "of " << reads << " reads";
}

} // namespace

namespace {

TEST_F(EngineTest, QueuedFileTopsUpTheLastBlockAndItsChangeIsPostedOnceHeard)
{
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(MakeWav(dir, "first.wav", {}, kBlock * 3 / 2 / 4, &first)));
    // The first file has 26460 bytes and the second 17680. Block 2 therefore takes 8820 bytes from
    // each, and block 3 holds the remaining 8860.
    ASSERT_TRUE(file.QueueNext(MakeWav(dir, "second.wav", {}, kBlock / 4 + 10, &second)));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));

    // Block 2 holds the end of the first file and the start of the second.
    ASSERT_TRUE(Device().Complete());
    EXPECT_FALSE(file.HasQueued());
    // Just the notice for block 1. The second file has been opened by now, but its first samples
    // are in block 2, which has not been heard, so the change is not announced yet.
    EXPECT_EQ(owner.Drain().size(), 1u);
    ASSERT_TRUE(Device().Complete());
    owner.Drain();
    ASSERT_EQ(owner.History().size(), 3u);
    EXPECT_EQ(owner.History()[2].id, UM_SOURCE_END);
    // The return of block 2 posts its notice and then this message. The value in wparam tells a
    // change of source from the final end, which carries 0.
    EXPECT_EQ(owner.History()[2].wparam, CWaveOut::kNextSourcePlays);

    Device().CompleteAll();
    std::vector<std::uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(Device().Played(), both);
    owner.Drain();
    EXPECT_EQ(owner.History().back().id, UM_SOURCE_END);
    EXPECT_EQ(owner.History().back().wparam, 0u);
    EXPECT_EQ(owner.Count(UM_SOURCE_END), 2u);
}

// Each refusal must leave nothing queued, since HasQueued is checked after the three of them. The
// file being played may itself be queued, as the accepted call shows.
TEST_F(EngineTest, OnlyAFileOfTheSameFormatWithSamplesIsQueued)
{
    CWaveFile file(&owner);
    const std::string good = MakeWav(dir, "good.wav", {}, 100);
    EXPECT_FALSE(file.QueueNext(good)); // nothing open to follow
    ASSERT_TRUE(file.Open(good));
    EXPECT_FALSE(file.QueueNext(MakeWav(dir, "mono.wav", Layout(1, 44100, 16), 100)));
    EXPECT_FALSE(file.QueueNext(MakeWav(dir, "empty.wav", {}, 0)));
    EXPECT_FALSE(file.QueueNext(dir.File("missing.wav")));
    EXPECT_FALSE(file.HasQueued());
    EXPECT_TRUE(file.QueueNext(good));
    EXPECT_TRUE(file.HasQueued());
    // Opening another file forgets what was queued behind the last one.
    ASSERT_TRUE(file.Open(good));
    EXPECT_FALSE(file.HasQueued());
}

} // namespace
