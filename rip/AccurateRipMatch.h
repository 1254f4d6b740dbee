#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rip/DbarFile.h"
#include "rip/TrackChecksum.h"

// A track's checksums held against the database's chunks for its disc.
namespace rip {

struct TrackVerdict {
    enum class Status {
        Accurate, // v1 or v2 equals the checksum of a chunk
        Mismatch, // chunks have the track, none with its checksums
        Absent, // no chunk with the disc's ids has an entry for the track
    };
    Status status = Status::Absent;
    int confidence = 0; // of the best matching entry
    // When it is a mismatch: the shift of the read offset, in samples, at which the frame-450
    // checksum of an entry would match.
    std::optional<int> offsetShift;
};

// `index` counts the disc's audio tracks from 0. Only chunks with the same ids and track count
// are used; an entry with neither confidence nor checksum counts as no entry.
TrackVerdict MatchTrack(std::span<const DbarChunk> chunks, const AccurateRipIds& ids, std::size_t index,
    const TrackChecksum& sums);

// Fewer matching reads than this may share the reader's own error: such a match confirms nothing.
inline constexpr int kConfirmingConfidence = 2;

// The database confirms the read: it is accurate with at least kConfirmingConfidence.
bool Confirms(const TrackVerdict& verdict);

// Some entry of the track has kConfirmingConfidence: a read of it could be confirmed.
bool CanConfirm(std::span<const DbarChunk> chunks, const AccurateRipIds& ids, std::size_t index);

// The frame-450 checksums of the track's entries that tell something (not 0, which silence gives
// at every shift); empty when the chunks have no entry for it.
std::vector<std::uint32_t> Frame450Sums(
    std::span<const DbarChunk> chunks, const AccurateRipIds& ids, std::size_t index);

} // namespace rip
