#pragma once

#include <cstdint>
#include <span>

#include "platform/cdrom/CdDevice.h"

namespace cdaudio {

// A raw read of `count` sectors from `lba` into out that gives a scratched disc every chance:
// the request is tried again up to kReadRetries times, then the failed range is read sector by
// sector. False, naming the sector on stderr, when a sector still cannot be read; the bytes in
// out are not to be used then.
inline constexpr int kReadRetries = 5;

bool ReadCddaWithRetry(
    platform::CdDevice& device, std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out);

} // namespace cdaudio
