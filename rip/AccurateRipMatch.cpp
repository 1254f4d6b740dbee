#include "rip/AccurateRipMatch.h"

#include <algorithm>
#include <vector>

namespace rip {

TrackVerdict MatchTrack(std::span<const DbarChunk> chunks, const AccurateRipIds& ids, std::size_t index,
    const TrackChecksum& sums)
{
    TrackVerdict verdict;
    std::vector<std::uint32_t> frame450;
    bool entry = false;
    for (const DbarChunk& chunk : chunks) {
        if (chunk.ids != ids || index >= chunk.tracks.size()) {
            continue;
        }
        const DbarTrack& track = chunk.tracks[index];
        if (track.confidence == 0 && track.crc == 0) {
            continue;
        }
        entry = true;
        if (track.crc == sums.V1() || track.crc == sums.V2()) {
            verdict.status = TrackVerdict::Status::Accurate;
            verdict.confidence = std::max<int>(verdict.confidence, track.confidence);
        }
        // A zero frame-450 checksum is what silence gives at every shift: it tells nothing.
        if (track.frame450Crc != 0) {
            frame450.push_back(track.frame450Crc);
        }
    }
    if (verdict.status == TrackVerdict::Status::Accurate || !entry) {
        return verdict;
    }
    verdict.status = TrackVerdict::Status::Mismatch;
    verdict.offsetShift = FindFrame450Shift(sums, frame450);
    return verdict;
}

} // namespace rip
