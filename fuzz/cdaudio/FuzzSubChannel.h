#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz input of the sub-channel target: the catalogue reply, the ISRC reply (every track's),
// then Q frames, the Q of sector s being frame s % count. The disc it is asked about has the
// table of contents below (logical sectors).
namespace fuzzsubchannel {

inline constexpr std::size_t kReplyBytes = 24;
inline constexpr std::size_t kQBytes = 16;
inline constexpr std::uint32_t kTrackStarts[] = {0, 40, 80};
inline constexpr std::uint32_t kLeadOut = 120;

} // namespace fuzzsubchannel
