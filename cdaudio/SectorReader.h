#pragma once

#include <cstdint>
#include <span>

namespace cdaudio {

// Where a track copy takes its sectors from instead of the drive's plain reads: how the import
// reads securely and with the drive's read offset, which the player itself cannot see.
class SectorReader {
public:
    virtual ~SectorReader() = default;

    // `count` sectors from `lba` into out (at least count * kCdSectorBytes bytes); false when a
    // sector cannot be read.
    virtual bool Read(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) = 0;
};

} // namespace cdaudio
