// The read offset: the samples a track's reads give, and the checksums of a synthetic track read
// with and without an offset.
#include "cdaudio/OffsetTrackReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "cdaudio/TrackChecksum.h"
#include "tests/cdaudio/FlakyDevice.h"
#include "tests/support/ChecksumReference.h"

namespace {

using cdaudio::DiscReader;
using cdaudio::OffsetTrackReader;
using cdaudio::ReadMode;

constexpr std::uint32_t kDiscSectors = 600;
constexpr std::size_t kSector = platform::kCdSectorBytes;

// The bytes of a disc of `sectors` sectors from sample `first` on for `samples` samples, zeros
// outside the disc.
std::vector<std::uint8_t> DiscSamples(
    std::int64_t first, std::size_t samples, std::uint32_t sectors = kDiscSectors)
{
    std::vector<std::uint8_t> bytes(samples * 4, 0);
    for (std::size_t s = 0; s < samples; ++s) {
        const std::int64_t at = first + static_cast<std::int64_t>(s);
        if (at < 0 || at >= std::int64_t {sectors} * 588)
            continue;
        for (std::size_t b = 0; b < 4; ++b) {
            const std::size_t i = static_cast<std::size_t>(at % 588) * 4 + b;
            bytes[s * 4 + b] = artest::DiscByte(static_cast<std::uint32_t>(at / 588), i);
        }
    }
    return bytes;
}

// Reads [lba, lba + count) in blocks of `block` sectors.
std::vector<std::uint8_t> ReadTrack(
    OffsetTrackReader& reader, std::uint32_t lba, std::uint32_t count, std::uint32_t block)
{
    std::vector<std::uint8_t> bytes(count * kSector);
    for (std::uint32_t at = 0; at < count; at += block) {
        const std::uint32_t n = std::min(block, count - at);
        EXPECT_TRUE(reader.Read(lba + at, n, std::span(bytes).subspan(at * kSector, n * kSector)));
    }
    return bytes;
}

TEST(OffsetTrackReader, TrackHoldsTheDiscsSamplesFromStartPlusOffset)
{
    struct Case {
        std::int32_t offset;
        std::uint32_t lba, count;
    };
    const Case cases[] = {
        {0, 0, 40},
        {6, 0, 40},
        {-6, 0, 40},
        {588, 3, 10},
        {-1000, 0, 5},
        {2000, 100, 37},
        // Past the readable end: zeros.
        {6, 560, 40},
        {-6, 560, 40},
        {1200, 590, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " from " << c.lba);
        artest::FlakyDevice device(kDiscSectors);
        DiscReader disc(device, ReadMode::Burst, kDiscSectors);
        OffsetTrackReader reader(disc, c.offset);
        const auto got = ReadTrack(reader, c.lba, c.count, 7);
        EXPECT_EQ(got, DiscSamples(std::int64_t {c.lba} * 588 + c.offset, c.count * 588));
        // The drive is never asked for a sector outside the disc.
        for (const auto& read : device.reads)
            EXPECT_LE(read.lba + read.count, kDiscSectors);
    }
}

// A synthetic track (sectors 0 to 459 of the disc, the disc's first and last track) read at
// offsets 0 and +6: the streaming checksums equal the plain sums over the disc's samples from
// the offset on.
TEST(OffsetTrackReader, ChecksumsWithAndWithoutOffset)
{
    for (const std::int32_t offset : {0, 6}) {
        SCOPED_TRACE(offset);
        artest::FlakyDevice device(460);
        DiscReader disc(device, ReadMode::Secure, 460);
        OffsetTrackReader reader(disc, offset);
        cdaudio::TrackChecksum sums(460 * 588, true, true);
        sums.Add(ReadTrack(reader, 0, 460, 25));
        const std::vector<std::uint8_t> expected = DiscSamples(offset, 460 * 588, 460);
        const artest::Sums plain = artest::ReferenceSums(expected, true, true);
        EXPECT_EQ(sums.V1(), plain.v1);
        EXPECT_EQ(sums.V2(), plain.v2);
        EXPECT_EQ(sums.Frame450(), artest::ReferenceFrame450(expected, 0));
    }
}

} // namespace
