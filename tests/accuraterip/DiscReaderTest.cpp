// Secure and burst reading on a drive whose reads of some sectors differ between attempts.
#include "cdaudio/DiscReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/accuraterip/FlakyDevice.h"

namespace {

using artest::FlakyDevice;
using cdaudio::DiscReader;
using cdaudio::ReadMode;

constexpr std::uint32_t kDiscSectors = 1000;
constexpr std::size_t kSector = platform::kCdSectorBytes;

std::vector<std::uint8_t> TrueSectors(std::uint32_t lba, std::uint32_t count)
{
    std::vector<std::uint8_t> bytes(count * kSector);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = artest::DiscByte(lba + static_cast<std::uint32_t>(i / kSector), i % kSector);
    return bytes;
}

TEST(DiscReader, SecureReadsUntilTwoReadsAgree)
{
    struct Case {
        const char* name;
        int wrongReads; // of sector 12
        int reads; // of sector 12 in all
        bool right; // the data returned is the disc's
        std::uint32_t unresolved;
    };
    const Case cases[] = {
        {"steady", 0, 2, true, 0},
        {"agrees on the third read", 1, 3, true, 0},
        {"agrees on the fourth read", 2, 4, true, 0},
        {"never agrees", -1, DiscReader::kMaxReads, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlakyDevice device(kDiscSectors);
        if (c.wrongReads != 0)
            device.flaky[12] = c.wrongReads;
        DiscReader reader(device, ReadMode::Secure, kDiscSectors);
        std::vector<std::uint8_t> out(25 * kSector);
        ASSERT_TRUE(reader.Read(10, 25, out));
        EXPECT_EQ(device.Attempts(12), c.reads);
        EXPECT_EQ(device.Attempts(11), 2);
        EXPECT_EQ(out == TrueSectors(10, 25), c.right);
        // Whatever was read, the other sectors are the disc's.
        EXPECT_TRUE(std::equal(out.begin() + 3 * kSector, out.end(), TrueSectors(13, 22).begin()));
        EXPECT_EQ(reader.TakeUnresolved(), c.unresolved);
        EXPECT_EQ(reader.TakeUnresolved(), 0u);
        // Every read of the range or of one of its sectors comes after a read far away.
        for (std::size_t r = 1; r < device.reads.size(); r += 2) {
            EXPECT_EQ(device.reads[r].lba, kDiscSectors - 1) << "request " << r;
            ASSERT_LT(r + 1, device.reads.size());
            EXPECT_NE(device.reads[r + 1].lba, kDiscSectors - 1);
        }
    }
}

TEST(DiscReader, FarReadGoesToTheOtherHalf)
{
    FlakyDevice device(kDiscSectors);
    DiscReader reader(device, ReadMode::Secure, kDiscSectors);
    std::vector<std::uint8_t> out(2 * kSector);
    ASSERT_TRUE(reader.Read(900, 2, out));
    ASSERT_EQ(device.reads.size(), 3u);
    EXPECT_EQ(device.reads[1].lba, 0u);
}

TEST(DiscReader, BurstReadsOnceAndCountsNothing)
{
    FlakyDevice device(kDiscSectors);
    device.flaky[12] = -1;
    DiscReader reader(device, ReadMode::Burst, kDiscSectors);
    std::vector<std::uint8_t> out(25 * kSector);
    ASSERT_TRUE(reader.Read(10, 25, out));
    EXPECT_EQ(device.reads.size(), 1u);
    EXPECT_EQ(reader.TakeUnresolved(), 0u);
}

TEST(DiscReader, AFailedReadFailsTheRange)
{
    for (const ReadMode mode : {ReadMode::Secure, ReadMode::Burst}) {
        FlakyDevice device(kDiscSectors);
        device.failAt = 10;
        DiscReader reader(device, mode, kDiscSectors);
        std::vector<std::uint8_t> out(25 * kSector);
        EXPECT_FALSE(reader.Read(10, 25, out));
        // A buffer too small for the range is refused before the drive is asked.
        EXPECT_FALSE(reader.Read(20, 26, out));
        EXPECT_EQ(device.reads.size(), 1u);
    }
}

} // namespace
