// The database file's chunks, from a file of two chunks written out byte by byte.
#include "rip/DbarFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rip::DbarFile;

// Chunk 1: two tracks of the disc 00015dce-00048e9b-08025603 (as if it had two); chunk 2: one
// track of another disc.
const std::vector<std::uint8_t> kTwoChunks = {
    0x02, 0xce, 0x5d, 0x01, 0x00, 0x9b, 0x8e, 0x04, 0x00, 0x03, 0x56, 0x02, 0x08, // count, ids
    0x07, 0x78, 0x56, 0x34, 0x12, 0xef, 0xcd, 0xab, 0x89, // track 1: 7, 0x12345678, 0x89abcdef
    0xc8, 0x01, 0x00, 0x00, 0x80, 0xff, 0xff, 0xff, 0xff, // track 2: 200, 0x80000001, 0xffffffff
    0x01, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, // count, ids 1 2 3
    0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // track 1: 0, 0, 4
};

// Numbers are stored low byte first: ce 5d 01 00 is 0x00015dce. A chunk takes 13 bytes of head and
// 9 for each track, so the first ends after 13 + 2 * 9 = 31 bytes and the second fills the
// remaining 22.
TEST(DbarFile, ReadsEveryChunk)
{
    const DbarFile file = rip::ParseDbar(kTwoChunks);
    EXPECT_TRUE(file.complete);
    ASSERT_EQ(file.chunks.size(), 2u);
    const auto& first = file.chunks[0];
    EXPECT_EQ(first.ids, (rip::AccurateRipIds {0x00015dce, 0x00048e9b, 0x08025603, 2}));
    ASSERT_EQ(first.tracks.size(), 2u);
    EXPECT_EQ(first.tracks[0].confidence, 7);
    EXPECT_EQ(first.tracks[0].crc, 0x12345678u);
    EXPECT_EQ(first.tracks[0].frame450Crc, 0x89abcdefu);
    // A value above 127 would come out negative if the byte were read as signed.
    EXPECT_EQ(first.tracks[1].confidence, 200);
    EXPECT_EQ(first.tracks[1].crc, 0x80000001u);
    EXPECT_EQ(first.tracks[1].frame450Crc, 0xffffffffu);
    const auto& second = file.chunks[1];
    EXPECT_EQ(second.ids, (rip::AccurateRipIds {1, 2, 3, 1}));
    ASSERT_EQ(second.tracks.size(), 1u);
    EXPECT_EQ(second.tracks[0].frame450Crc, 4u);

    // Encoding the parsed chunks has to restore the input byte for byte, which ties the writer to
    // the same layout as the reader.
    EXPECT_EQ(rip::EncodeDbar(file.chunks), kTwoChunks);
}

TEST(DbarFile, BrokenFileKeepsTheWholeChunksBefore)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::size_t chunks;
    };
    std::vector<std::uint8_t> cut(kTwoChunks.begin(), kTwoChunks.end() - 1);
    // The first 31 bytes are exactly the first chunk. The 13 zeros added next form a full head
    // with a count of 0, so the chunk is refused for its count and not for its length.
    std::vector<std::uint8_t> zeroCount(kTwoChunks.begin(), kTwoChunks.begin() + 31);
    zeroCount.insert(zeroCount.end(), 13, 0);
    // The last two inputs are shorter than one head, so no chunk comes out of them whatever their
    // first byte says.
    const Case cases[] = {
        {"second chunk cut short", cut, 1},
        {"chunk of no tracks", zeroCount, 1},
        {"a head only", {0x03, 0x01, 0x02}, 0},
        {"an error page", {'<', 'h', 't', 'm', 'l', '>'}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DbarFile file = rip::ParseDbar(c.bytes);
        EXPECT_FALSE(file.complete);
        EXPECT_EQ(file.chunks.size(), c.chunks);
    }
    // No bytes at all end on a chunk boundary and count as complete, so a caller has to check for
    // itself that a chunk is there.
    EXPECT_TRUE(rip::ParseDbar({}).complete);
}

} // namespace
