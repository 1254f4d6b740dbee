// The track checksums: hand-summed small tracks, then synthetic tracks summed in pieces against
// the plain loops of ChecksumReference.h, the frame-450 checksum and the shift search.
#include "rip/TrackChecksum.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ChecksumReference.h"

namespace {

using rip::TrackChecksum;

TEST(TrackChecksum, HandSummedSamples)
{
    // Words 0x00020001 (left 1, right 2), 0xffffffff, 0x80000000 at positions 1, 2, 3:
    // products 0x20001, 0x1fffffffe, 0x180000000.
    // v1 = 0x20001 + 0xfffffffe + 0x80000000 = 0x8001ffff (mod 2^32);
    // v2 adds the high halves 1 and 1 on top: 0x80020001.
    const std::vector<std::uint8_t> bytes
        = {0x01, 0x00, 0x02, 0x00, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x80};
    TrackChecksum sums(3, false, false);
    sums.Add(bytes);
    EXPECT_EQ(sums.V1(), 0x8001ffffu);
    EXPECT_EQ(sums.V2(), 0x80020001u);
    EXPECT_FALSE(sums.Frame450());
}

TEST(TrackChecksum, FirstAndLastTrackSkipTheirEdges)
{
    // 6000 samples of the word 1: the sum of the counted positions.
    const std::vector<std::uint8_t> ones = [] {
        std::vector<std::uint8_t> b(6000 * 4, 0);
        for (std::size_t i = 0; i < b.size(); i += 4)
            b[i] = 1;
        return b;
    }();
    const auto rangeSum
        = [](std::uint64_t from, std::uint64_t to) { return (from + to) * (to - from + 1) / 2; };
    struct Case {
        const char* name;
        bool first, last;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"middle", false, false, rangeSum(1, 6000)},
        {"first: from 2940", true, false, rangeSum(2940, 6000)},
        {"last: up to n - 2940", false, true, rangeSum(1, 3060)},
        {"only track", true, true, rangeSum(2940, 3060)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackChecksum sums(6000, c.first, c.last);
        sums.Add(ones);
        EXPECT_EQ(sums.V1(), static_cast<std::uint32_t>(c.expected));
        EXPECT_EQ(sums.V2(), static_cast<std::uint32_t>(c.expected));
    }
    // A last track shorter than its skip counts nothing.
    TrackChecksum shortLast(1000, false, true);
    shortLast.Add(std::span(ones).first(4000));
    EXPECT_EQ(shortLast.V1(), 0u);
}

TEST(TrackChecksum, PiecesOfAnySizeSumAsTheWholeTrack)
{
    // 460 sectors: frame 450 and the whole search range lie inside.
    const std::size_t samples = 460 * 588;
    const std::vector<std::uint8_t> track = artest::NoiseBytes(samples, 7);
    for (const bool first : {false, true}) {
        for (const bool last : {false, true}) {
            SCOPED_TRACE(testing::Message() << "first " << first << " last " << last);
            TrackChecksum sums(samples, first, last);
            // Pieces of 2352, 7 and 1 bytes: samples split across calls.
            std::size_t at = 0;
            for (std::size_t piece = 0; at < track.size(); ++piece) {
                const std::size_t size = std::min<std::size_t>(piece % 3 == 0 ? 2352
                        : piece % 3 == 1                                      ? 7
                                                                              : 1,
                    track.size() - at);
                sums.Add(std::span(track).subspan(at, size));
                at += size;
            }
            const artest::Sums expected = artest::ReferenceSums(track, first, last);
            EXPECT_EQ(sums.V1(), expected.v1);
            EXPECT_EQ(sums.V2(), expected.v2);
            EXPECT_NE(sums.V1(), sums.V2());
            for (const int shift : {-2940, -588, -1, 0, 6, 2940}) {
                EXPECT_EQ(sums.Frame450At(shift), artest::ReferenceFrame450(track, shift))
                    << "shift " << shift;
            }
            EXPECT_FALSE(sums.Frame450At(2941));
            EXPECT_FALSE(sums.Frame450At(-2941));
        }
    }
}

TEST(TrackChecksum, Frame450NeedsTheSamplesInTheTrack)
{
    // Ends 100 samples after sector 450: shifts up to 100 fit.
    const std::size_t samples = 451 * 588 + 100;
    const std::vector<std::uint8_t> track = artest::NoiseBytes(samples, 3);
    TrackChecksum sums(samples, false, false);
    sums.Add(track);
    EXPECT_EQ(sums.Frame450At(100), artest::ReferenceFrame450(track, 100));
    EXPECT_FALSE(sums.Frame450At(101));
    EXPECT_TRUE(sums.Frame450At(-2940));
}

TEST(TrackChecksum, ShiftSearchFindsTheNearestMatch)
{
    const std::size_t samples = 460 * 588;
    const std::vector<std::uint8_t> track = artest::NoiseBytes(samples, 11);
    TrackChecksum sums(samples, false, false);
    sums.Add(track);
    const std::uint32_t at6 = *artest::ReferenceFrame450(track, 6);
    const std::uint32_t atMinus2940 = *artest::ReferenceFrame450(track, -2940);
    const std::uint32_t at0 = *artest::ReferenceFrame450(track, 0);
    EXPECT_EQ(rip::FindFrame450Shift(sums, std::vector {at6}), 6);
    EXPECT_EQ(rip::FindFrame450Shift(sums, std::vector {atMinus2940, at6}), 6);
    EXPECT_EQ(rip::FindFrame450Shift(sums, std::vector {atMinus2940}), -2940);
    EXPECT_EQ(rip::FindFrame450Shift(sums, std::vector {at0}), 0);
    EXPECT_FALSE(rip::FindFrame450Shift(sums, std::vector {at0 ^ 0x5a5a5a5au}));
}

} // namespace
