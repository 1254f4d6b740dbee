// Writing a source as a WAV file: the header, the pad, the copy block and failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "engine/WaveFile.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/FakeWaveOut.h"
#include "tests/support/QueueOwner.h"
#include "tests/support/SmallTmpfs.h"

namespace {

using enginetest::Layout;
using enginetest::MakeWav;

// Appends the low bytes of the value, lowest first, as WAV fields are stored: 44100 in 4 bytes
// becomes 44 AC 00 00. At most 4 bytes may be asked for, because shifting a 32-bit value by 32 is
// undefined.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Appends exactly four characters without a terminator, so the text must have at least four; "fmt
// " needs its trailing space.
void PutText(std::vector<std::uint8_t>& out, const char* text)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(text[i]));
}

// The 44-byte header as the format defines it, field by field.
std::vector<std::uint8_t> ExpectedHeader(const platform::WAVEFORMATEX& f, std::uint32_t dataBytes)
{
    std::vector<std::uint8_t> h;
    PutText(h, "RIFF");
    // The RIFF size leaves out its own 8 bytes and counts the pad byte. For 3 data bytes it is 36
    // + 3 + 1 = 40 in a file of 48 bytes, while the data size below stays 3.
    Put(h, 36 + dataBytes + (dataBytes & 1), 4);
    PutText(h, "WAVE");
    PutText(h, "fmt ");
    Put(h, 16, 4);
    Put(h, f.wFormatTag, 2);
    Put(h, f.nChannels, 2);
    Put(h, f.nSamplesPerSec, 4);
    Put(h, f.nAvgBytesPerSec, 4);
    Put(h, f.nBlockAlign, 2);
    Put(h, f.wBitsPerSample, 2);
    PutText(h, "data");
    Put(h, dataBytes, 4);
    return h;
}

// Counts the entries directly in the folder whatever their names, so a leftover temporary file
// shows up without the test knowing what it is called.
std::size_t FilesIn(const std::string& dir)
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
}

// Whatever chunks or fmt size the source has, the copy is a plain 44-byte header, the samples and,
// for an odd length, one zero byte.
TEST(WaveWriter, SaveAsWritesTheHeaderByteForByteAndPadsOddData)
{
    struct Case {
        const char* name;
        test::WavLayout layout;
        std::uint32_t frames;
        std::function<void(test::WavLayout&)> extra;
    };
    // The first row is 52948 bytes, three blocks of 17640 and 28 bytes more. The 8-bit row has 3
    // bytes of data and no pad in the input, so the pad in the output must come from the writer.
    const std::vector<Case> cases = {
        {"CD format, several blocks", Layout(2, 44100, 16), 44100 / 10 * 3 + 7, nullptr},
        // Long enough for the file's write buffer to be flushed several times.
        {"three seconds of CD format", Layout(2, 44100, 16), 44100 * 3 + 1, nullptr},
        {"odd 8-bit mono", Layout(1, 8000, 8), 3, [](test::WavLayout& l) { l.padData = false; }},
        {"24-bit from an 18-byte fmt with chunks around", Layout(2, 48000, 24), 1000,
            [](test::WavLayout& l) {
                l.fmtSize = 18;
                l.beforeFmt.push_back({"junk", std::vector<std::uint8_t>(5, 1)});
            }},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WavLayout layout = c.layout;
        // Rows without a change hold an empty function, and calling that would throw.
        if (c.extra)
            c.extra(layout);
        std::vector<std::uint8_t> samples;
        test::QueueOwner owner;
        CWaveFile file(&owner);
        ASSERT_TRUE(file.Open(MakeWav(dir, "in.wav", layout, c.frames, &samples)));
        file.m_position = 5; // the copy starts at frame 0 and leaves the play position alone
        ASSERT_TRUE(file.SaveAs(dir.File("out.wav")));
        EXPECT_EQ(file.m_position.load(), 5u);

        // Built from the row's own layout, not the changed copy, because the changes affect the
        // input file and must not show in the output.
        std::vector<std::uint8_t> expected
            = ExpectedHeader(test::FormatOf(c.layout), static_cast<std::uint32_t>(samples.size()));
        expected.insert(expected.end(), samples.begin(), samples.end());
        if (samples.size() & 1)
            expected.push_back(0);
        EXPECT_EQ(test::ReadFile(dir.File("out.wav")), expected);

        // Progress in source bytes, the last notice the whole data.
        const auto messages = owner.Drain();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().id, platform::UM_SET_PROGRESS);
        EXPECT_EQ(messages.back().wparam, samples.size());
    }
}

// The block size follows the open device's format and falls back to the source's when there is
// none. The source gives 2205 bytes per 100 ms, cut to 2204 for its 2-byte frames.
TEST(WaveWriter, CopyBlockIsATenthOfASecondOfTheFormatInUse)
{
    test::TempDir dir;
    test::ScopedFakeWaveOut fake;
    CWaveFile file(nullptr);
    ASSERT_TRUE(file.Open(MakeWav(dir, "a.wav", Layout(1, 11025, 16), 44100)));
    EXPECT_EQ(file.GetCopyBlockSize(), 2204u); // whole frames of the source, no device open
    platform::WAVEFORMATEX output = test::FormatOf(Layout(2, 44100, 16));
    ASSERT_TRUE(file.Start(output, 100));
    EXPECT_EQ(file.GetCopyBlockSize(), 17640u);
    file.CloseOutput();
    EXPECT_EQ(file.GetCopyBlockSize(), 2204u);
    fake.Backend().RefuseFormats(true);
    EXPECT_FALSE(file.Start(output, 100));
    EXPECT_EQ(file.GetCopyBlockSize(), 2204u); // a refused format is no device's
}

TEST(WaveWriter, ClosedSourceFailsAndLeavesNoFile)
{
    test::TempDir dir;
    CWaveFile file(nullptr);
    EXPECT_FALSE(file.SaveAs(dir.File("out.wav")));
    EXPECT_EQ(FilesIn(dir.Path()), 0u);
    EXPECT_FALSE(file.SaveAs(dir.File("no-such-folder/out.wav")));
}

// The old target has to survive a failed save, so it may be replaced only once the new data is
// completely written.
TEST(WaveWriter, FailedWriteLeavesTheOldTargetAndNoTemporaryFile)
{
    test::TempDir dir;
    CWaveFile file(nullptr);
    ASSERT_TRUE(file.Open(MakeWav(dir, "in.wav", {}, 44100)));
    const std::string target = dir.File("out.wav");
    const std::vector<std::uint8_t> old {'o', 'l', 'd'};
    ASSERT_TRUE(test::WriteFile(target, old));

    // A file size limit makes the write fail part way, as a full disk would.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write fails
    // with EFBIG instead.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 50000 bytes lie below the 176444 the copy needs. Only the soft limit is lowered, so it can
    // be raised again without privileges.
    small.rlim_cur = 50000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveResult result = file.SaveAs(target);
    // The limit holds for the whole process, so it and the signal handler are restored before any
    // check can fail or write output.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result.status, SaveResult::Status::WriteError);
    EXPECT_EQ(result.writeErrno, EFBIG);
    EXPECT_FALSE(result.DiskFull());
    EXPECT_EQ(test::ReadFile(target), old);
    EXPECT_EQ(FilesIn(dir.Path()), 2u); // in.wav and out.wav only

    // A failed save leaves the source usable: the same object now writes the whole file.
    ASSERT_TRUE(file.SaveAs(target));
    EXPECT_EQ(test::ReadFile(target).size(), 44u + 176400u);
}

// A full disk is told apart from other write failures: after it, every later file fails too.
TEST(WaveWriter, FullAndReadOnlyFileSystemsAreWriteErrors)
{
    struct Case {
        const char* name;
        bool readOnly;
        int writeErrno;
        bool diskFull;
    };
    const Case cases[] = {{"full", false, ENOSPC, true}, {"read-only", true, EROFS, false}};
    // The source lies outside the small file system, so reading it is not affected by either
    // fault.
    test::TempDir dir;
    CWaveFile file(nullptr);
    ASSERT_TRUE(file.Open(MakeWav(dir, "in.wav", {}, 44100)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 64 KiB is less than the 176444 bytes of the copy, so the first case runs out of space
        // part way. The read-only one cannot even create its file.
        test::SmallTmpfs fs(64 * 1024, c.readOnly);
        // Mounting can fail, for example without the needed privileges; the test is then skipped,
        // not failed.
        if (!fs.Mounted())
            GTEST_SKIP() << fs.Error();
        testing::internal::CaptureStderr();
        const SaveResult result = file.SaveAs(fs.Path() + "/out.wav");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(result.status, SaveResult::Status::WriteError);
        EXPECT_EQ(result.writeErrno, c.writeErrno);
        EXPECT_EQ(result.DiskFull(), c.diskFull);
        EXPECT_EQ(FilesIn(fs.Path()), 0u) << "the unfinished file is removed";
    }
}

TEST(WaveWriter, CancelledCopyFailsAndLeavesNoFile)
{
    test::TempDir dir;
    CWaveFile file(nullptr);
    ASSERT_TRUE(file.Open(MakeWav(dir, "in.wav", {}, 44100)));
    // The flag is set before the copy begins, so SaveAs must report Stopped, not a write error,
    // and leave in.wav as the sole file.
    const std::atomic<bool> cancel {true};
    EXPECT_EQ(file.SaveAs(dir.File("out.wav"), &cancel).status, SaveResult::Status::Stopped);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(WaveWriter, SourceEndingInsideAFrameEndsTheCopy)
{
    test::TempDir dir;
    test::WavLayout layout;
    layout.padData = false;
    std::vector<std::uint8_t> samples = test::PatternSamples(layout, 10);
    // The data is now 43 bytes: ten frames of 4 and a rest of 3. The copy keeps the 40 bytes of
    // whole frames and its header must not count the rest.
    samples.resize(samples.size() + 3); // a cut frame at the end
    ASSERT_TRUE(test::WriteWavFile(dir.File("in.wav"), layout, samples));
    CWaveFile file(nullptr);
    ASSERT_TRUE(file.Open(dir.File("in.wav")));
    ASSERT_TRUE(file.SaveAs(dir.File("out.wav")));
    EXPECT_EQ(test::ReadFile(dir.File("out.wav")).size(), 44u + 40u);
}

} // namespace
