#pragma once

#include <cstdint>
#include <span>

#include "platform/waveout/WaveFormat.h"

namespace platform {

// Scales whole frames of `format` in place by `volume` (left level in the low word, right in the
// high word, 0xFFFF full; mono takes the left level, further channels left and right in turn).
// Full volume leaves the bytes as they are.
void ApplySoftwareVolume(std::span<std::uint8_t> frames, const WAVEFORMATEX& format, std::uint32_t volume);

} // namespace platform
