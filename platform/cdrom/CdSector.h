#pragma once

#include <cstdint>

// The fixed measures of CD-DA, for every layer that counts sectors, frames or addresses.
namespace platform {

// One sector of CD-DA: 588 stereo frames of 16-bit samples, 2352 bytes.
inline constexpr std::uint32_t kCdFramesPerSector = 588;
inline constexpr std::uint32_t kCdSectorBytes = kCdFramesPerSector * 4;

// Sectors are what minute:second:frame addresses call frames: 75 to the second.
inline constexpr std::uint32_t kCdSectorsPerSecond = 75;
inline constexpr std::uint32_t kCdSectorsPerMinute = 60 * kCdSectorsPerSecond;

// The absolute address of logical sector 0: the two-second pregap of track 1.
inline constexpr std::uint32_t kCdLeadInSectors = 2 * kCdSectorsPerSecond;

} // namespace platform
