// Secure and burst reading on a drive whose reads of some sectors differ between attempts.
#include "rip/DiscReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/rip/FlakyDevice.h"

namespace {

using artest::FlakyDevice;
using rip::DiscReader;
using rip::ReadMode;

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
        EXPECT_EQ(reader.Unresolved(0, kDiscSectors), c.unresolved);
        EXPECT_EQ(reader.Unresolved(12, 13), c.unresolved);
        EXPECT_EQ(reader.Unresolved(13, kDiscSectors), 0u);
        // Every read of the range or of one of its sectors comes after a read far away.
        for (std::size_t r = 1; r < device.reads.size(); r += 2) {
            EXPECT_EQ(device.reads[r].lba, kDiscSectors - 1) << "request " << r;
            ASSERT_LT(r + 1, device.reads.size());
            EXPECT_NE(device.reads[r + 1].lba, kDiscSectors - 1);
        }
    }
}

// A track read in blocks: the device sees two reads (and the far one) per range of
// kSecureRange sectors; a block asked for twice, as the offset reader does at block edges, is
// answered again from the range, and its bad sector counts once.
TEST(DiscReader, BlocksAreAnsweredFromTheRangeSettled)
{
    FlakyDevice device(kDiscSectors);
    device.flaky[30] = -1;
    DiscReader reader(device, ReadMode::Secure, kDiscSectors);
    std::vector<std::uint8_t> out(26 * kSector);
    for (std::uint32_t lba = 0; lba + 26 <= DiscReader::kSecureRange; lba += 25)
        ASSERT_TRUE(reader.Read(lba, 26, out));
    EXPECT_EQ(device.Attempts(100), 2);
    EXPECT_EQ(device.Attempts(30), DiscReader::kMaxReads);
    EXPECT_EQ(reader.Unresolved(0, kDiscSectors), 1u);
    const std::size_t reads = device.reads.size();
    ASSERT_TRUE(reader.Read(DiscReader::kSecureRange - 1, 2, out));
    EXPECT_EQ(device.Attempts(DiscReader::kSecureRange), 2);
    EXPECT_GT(device.reads.size(), reads);
    EXPECT_TRUE(std::equal(
        out.begin(), out.begin() + 2 * kSector, TrueSectors(DiscReader::kSecureRange - 1, 2).begin()));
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
    ASSERT_TRUE(reader.Read(10, 25, out));
    EXPECT_EQ(device.reads.size(), 2u);
    EXPECT_EQ(device.reads[0].count, 25u);
    EXPECT_EQ(reader.Unresolved(0, kDiscSectors), 0u);
}

TEST(DiscReader, AFailedReadFailsOnlyTheRequestsThatHoldIt)
{
    for (const ReadMode mode : {ReadMode::Secure, ReadMode::Burst}) {
        FlakyDevice device(kDiscSectors);
        device.failAt = 10;
        DiscReader reader(device, mode, kDiscSectors);
        std::vector<std::uint8_t> out(25 * kSector);
        EXPECT_FALSE(reader.Read(10, 25, out));
        // A buffer too small for the request is refused before the drive is asked.
        const std::size_t reads = device.reads.size();
        EXPECT_FALSE(reader.Read(20, 26, out));
        EXPECT_EQ(device.reads.size(), reads);
    }
    // The failing sector lies beyond the request but inside the secure range: the request alone
    // still reads.
    FlakyDevice device(kDiscSectors);
    device.failAt = 200;
    DiscReader reader(device, ReadMode::Secure, kDiscSectors);
    std::vector<std::uint8_t> out(25 * kSector);
    ASSERT_TRUE(reader.Read(180, 20, out));
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 20 * kSector, TrueSectors(180, 20).begin()));
}

} // namespace
