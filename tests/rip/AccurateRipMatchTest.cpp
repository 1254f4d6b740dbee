// A track's checksums against the chunks of its disc.
#include "rip/AccurateRipMatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ChecksumReference.h"

namespace {

using rip::DbarChunk;
using rip::TrackVerdict;
using Status = rip::TrackVerdict::Status;

// Holds the checksums of one noise track against hand-built chunks and checks the verdict, the
// confidence and the offset shift. The chunks take their values from the same track's sums, so
// each case is a match or a miss by one altered value.
const rip::AccurateRipIds kIds {0x00015dce, 0x00048e9b, 0x08025603, 2};

class AccurateRipMatch : public ::testing::Test {
protected:
    // 460 sectors of 588 samples reach past frame 450, which leaves room to look for it at shifted
    // offsets. The sums are complete only after Add has taken the whole track.
    AccurateRipMatch()
        : m_track(artest::NoiseBytes(460 * 588, 5))
        , m_sums(460 * 588, false, false)
    {
        m_sums.Add(m_track);
    }

    // A chunk of the disc whose second track has the given entry.
    DbarChunk Chunk(std::uint8_t confidence, std::uint32_t crc, std::uint32_t frame450,
        rip::AccurateRipIds ids = kIds) const
    {
        // The first entry is filler for the disc's other track; a lookup that took the wrong entry
        // would find neither sum.
        return {ids, {{9, 0x11111111, 0x22222222}, {confidence, crc, frame450}}};
    }

    std::vector<std::uint8_t> m_track;
    rip::TrackChecksum m_sums;
};

TEST_F(AccurateRipMatch, Verdicts)
{
    const std::uint32_t v1 = m_sums.V1();
    const std::uint32_t v2 = m_sums.V2();
    const std::uint32_t frame450 = *m_sums.Frame450();
    // Frame 450 as it reads 6 samples further on, the value a database made at that offset would
    // hold.
    const std::uint32_t at6 = *artest::ReferenceFrame450(m_track, 6);
    rip::AccurateRipIds otherDisc = kIds;
    otherDisc.id2 ^= 1;
    struct Case {
        const char* name;
        std::vector<DbarChunk> chunks;
        Status status;
        int confidence;
        std::optional<int> shift;
    };
    // In the third case confidence 40 is the highest, but its checksum matches neither sum, so 20
    // wins over 5. A shift of 0 means frame 450 agrees where it is, while no value means it was
    // found at no offset.
    const Case cases[] = {
        {"v1 matches", {Chunk(12, v1, frame450)}, Status::Accurate, 12, std::nullopt},
        {"v2 matches", {Chunk(30, v2, frame450)}, Status::Accurate, 30, std::nullopt},
        {"highest matching confidence", {Chunk(5, v1, 0), Chunk(40, 0x1234, 0), Chunk(20, v2, 0)},
            Status::Accurate, 20, std::nullopt},
        {"another offset would match", {Chunk(8, v1 ^ 1, at6)}, Status::Mismatch, 0, 6},
        {"same offset, other samples", {Chunk(8, v1 ^ 1, frame450)}, Status::Mismatch, 0, 0},
        {"no frame-450 match", {Chunk(8, v1 ^ 1, 0)}, Status::Mismatch, 0, std::nullopt},
        {"no chunks", {}, Status::Absent, 0, std::nullopt},
        {"chunk of another disc", {Chunk(8, v1, frame450, otherDisc)}, Status::Absent, 0, std::nullopt},
        {"entry without data", {Chunk(0, 0, 0)}, Status::Absent, 0, std::nullopt},
        {"chunk without the track", {DbarChunk {kIds, {{9, v1, 0}}}}, Status::Absent, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The track index counts from 0, so 1 picks the second entry of a chunk.
        const TrackVerdict verdict = rip::MatchTrack(c.chunks, kIds, 1, m_sums);
        EXPECT_EQ(verdict.status, c.status);
        EXPECT_EQ(verdict.confidence, c.confidence);
        EXPECT_EQ(verdict.offsetShift, c.shift);
    }
}

} // namespace
