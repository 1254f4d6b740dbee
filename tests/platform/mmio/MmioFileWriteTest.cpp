// Writing a file through its buffers: blocks lent and plain writes of any size, chunk sizes filled
// in afterwards, every byte in its place however the buffers were handed to the background writer;
// a write that fails there is told by Close; room asked for in advance and given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/mmio/MmioFile.h"
#include "tests/support/WavWriter.h"

namespace {

using platform::MmioFile;

std::uint8_t ByteAt(std::size_t i)
{
    return static_cast<std::uint8_t>(i * 7 + i / 4099);
}

// Writes `total` data bytes in a RIFF chunk, in blocks of the sizes of `blocks` in turn (lent
// where even, written plainly where odd) and leaves the chunk; what the file should then hold.
std::vector<std::uint8_t> WriteChunk(
    MmioFile& file, std::size_t total, const std::vector<std::size_t>& blocks, bool& ascended)
{
    platform::MMCKINFO riff {};
    riff.fccType = platform::MakeFourCC("TEST");
    EXPECT_TRUE(file.CreateChunk(riff, platform::MMIO_CREATERIFF));
    std::vector<std::uint8_t> expected = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'T', 'E', 'S', 'T'};
    std::vector<std::uint8_t> block;
    for (std::size_t done = 0, turn = 0; done < total; ++turn) {
        const std::size_t n = std::min(blocks[turn % blocks.size()], total - done);
        block.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            block[i] = ByteAt(done + i);
        const std::span<std::uint8_t> lent = n % 2 == 0 ? file.BeginWrite(n) : std::span<std::uint8_t>();
        if (lent.size() == n) {
            std::memcpy(lent.data(), block.data(), n);
            if (!file.EndWrite(n))
                break;
        } else if (file.Write(block) != static_cast<std::int64_t>(n)) {
            break;
        }
        expected.insert(expected.end(), block.begin(), block.end());
        done += n;
    }
    const auto size = static_cast<std::uint32_t>(expected.size() - 8);
    std::memcpy(expected.data() + 4, &size, 4);
    if (size % 2 != 0)
        expected.push_back(0); // the pad byte
    ascended = file.Ascend(riff);
    return expected;
}

TEST(MmioFileWrite, EveryByteLandsInItsPlaceWhateverTheBlocks)
{
    struct Case {
        const char* name;
        std::size_t total;
        std::vector<std::size_t> blocks;
    };
    const Case cases[] = {
        {"less than a buffer", 1000, {58800}},
        {"copy blocks of 25 sectors", 7 * 1024 * 1024 + 3, {58800}},
        {"lent and plain, odd sizes", 5 * 1024 * 1024, {4096, 1, 65536, 333, 131072, 4095}},
        {"blocks larger than what is lent", 4 * 1024 * 1024, {700000, 2}},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("out.riff");
        auto file = MmioFile::Open(path, MmioFile::Mode::CreateWrite);
        ASSERT_TRUE(file);
        bool ascended = false;
        const std::vector<std::uint8_t> expected = WriteChunk(*file, c.total, c.blocks, ascended);
        EXPECT_TRUE(ascended);
        ASSERT_TRUE(file->Close());
        const std::vector<std::uint8_t> got = test::ReadFile(path);
        ASSERT_EQ(got.size(), expected.size());
        const auto differ = std::mismatch(got.begin(), got.end(), expected.begin());
        EXPECT_EQ(differ.first, got.end()) << "first wrong byte at " << (differ.first - got.begin());
    }
}

TEST(MmioFileWrite, AWriteThatFailsInTheBackgroundIsToldByClose)
{
    test::TempDir dir;
    auto file = MmioFile::Open(dir.File("out.riff"), MmioFile::Mode::CreateWrite);
    ASSERT_TRUE(file);
    // A file size limit fails the writes past 3 MB, as a full disk would.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 3 * 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    bool ascended = false;
    WriteChunk(*file, 8 * 1024 * 1024, {58800}, ascended);
    const bool closed = file->Close();
    const std::string said = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(closed);
    EXPECT_EQ(file->LastError(), EFBIG);
    EXPECT_NE(said.find("out.riff failed: File too large"), std::string::npos) << said;
}

TEST(MmioFileWrite, RoomAskedForIsGivenBackWhereNotWritten)
{
    test::TempDir dir;
    const std::string path = dir.File("out.riff");
    auto file = MmioFile::Open(path, MmioFile::Mode::CreateWrite);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Preallocate(64 * 1024 * 1024));
    bool ascended = false;
    WriteChunk(*file, 100000, {58800}, ascended);
    ASSERT_TRUE(ascended);
    ASSERT_TRUE(file->Close());
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 12 + 100000);
    EXPECT_LT(st.st_blocks * 512, 1024 * 1024) << "the rest of the 64 MB asked for stays allocated";
}

} // namespace
