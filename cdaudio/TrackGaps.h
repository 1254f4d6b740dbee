#pragma once

#include <cstdint>
#include <optional>

#include "platform/cdrom/CdDevice.h"

namespace cdaudio {

// Where the gap before a track's INDEX 01 starts, from the Q sub-channel: the first sector that
// the Q names as the track (its INDEX 00), searched backwards from INDEX 01 to the previous
// track's INDEX 01. `previousStart` and `start` are logical sectors. A sector whose Q carries the
// catalogue or an ISRC instead of the position counts as the next sector that has one.
//
// Returns `start` when the track has no gap, nothing when the drive gives no Q sub-channel.
// A track without a gap costs one read; a gap of n sectors about 2·log2(n).
std::optional<std::uint32_t> FindGapStart(
    platform::CdDevice& device, std::uint8_t track, std::uint32_t previousStart, std::uint32_t start);

} // namespace cdaudio
