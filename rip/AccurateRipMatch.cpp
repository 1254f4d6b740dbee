/*
 * Judges one track's checksums against the database entries for its disc. MatchTrack, CanConfirm
 * and Frame450Sums all go through ForEachEntry, so they agree on which entries count. Confirms
 * then looks at a finished verdict, while CanConfirm asks before or without a read whether one
 * could be confirmed.
 */
#include "rip/AccurateRipMatch.h"

#include <algorithm>

namespace rip {
namespace {

// Calls `visit` with the track's entry in every chunk of the disc; an entry with neither
// confidence nor checksum counts as none.
template <class Visit>
void ForEachEntry(
    std::span<const DbarChunk> chunks, const AccurateRipIds& ids, std::size_t index, Visit visit)
{
    for (const DbarChunk& chunk : chunks) {
        // The index is checked against the entries themselves, so a chunk holding fewer than its
        // ids claim is passed over.
        if (chunk.ids != ids || index >= chunk.tracks.size()) {
            continue;
        }
        const DbarTrack& track = chunk.tracks[index];
        if (track.confidence == 0 && track.crc == 0) {
            continue;
        }
        visit(track);
    }
}

} // namespace

TrackVerdict MatchTrack(std::span<const DbarChunk> chunks, const AccurateRipIds& ids, std::size_t index,
    const TrackChecksum& sums)
{
    TrackVerdict verdict;
    bool entry = false;
    ForEachEntry(chunks, ids, index, [&](const DbarTrack& track) {
        entry = true;
        if (track.crc == sums.V1() || track.crc == sums.V2()) {
            verdict.status = TrackVerdict::Status::Accurate;
            // Only matching entries count: matches of confidence 3 and 7 beside another checksum
            // with 20 give 7.
            verdict.confidence = std::max<int>(verdict.confidence, track.confidence);
        }
    });
    // Without an entry the verdict stays Absent, which is not a mismatch.
    if (verdict.status == TrackVerdict::Status::Accurate || !entry) {
        return verdict;
    }
    verdict.status = TrackVerdict::Status::Mismatch;
    // The shift is sought only here, since an accurate read needs none; the entries' frame-450
    // sums are the targets.
    verdict.offsetShift = FindFrame450Shift(sums, Frame450Sums(chunks, ids, index));
    return verdict;
}

bool Confirms(const TrackVerdict& verdict)
{
    return verdict.status == TrackVerdict::Status::Accurate && verdict.confidence >= kConfirmingConfidence;
}

bool CanConfirm(std::span<const DbarChunk> chunks, const AccurateRipIds& ids, std::size_t index)
{
    bool can = false;
    ForEachEntry(chunks, ids, index,
        [&](const DbarTrack& track) { can = can || track.confidence >= kConfirmingConfidence; });
    return can;
}

std::vector<std::uint32_t> Frame450Sums(
    std::span<const DbarChunk> chunks, const AccurateRipIds& ids, std::size_t index)
{
    std::vector<std::uint32_t> sums;
    ForEachEntry(chunks, ids, index, [&](const DbarTrack& track) {
        if (track.frame450Crc != 0) {
            sums.push_back(track.frame450Crc);
        }
    });
    return sums;
}

} // namespace rip
