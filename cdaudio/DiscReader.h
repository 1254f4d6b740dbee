#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cdaudio/ReadMode.h"
#include "platform/cdrom/CdDevice.h"

namespace cdaudio {

// Reads CD-DA sectors for an import. Burst: each range once. Secure: each range twice with a
// read far away in between, so that the second read comes from the disc and not from the drive's
// cache; a sector whose reads differ is read again, one sector at a time and with the far read
// before each, until a read equals one before it, at most kMaxReads reads in all. A sector that
// never agrees keeps its first read and is counted.
//
// Threads: one thread at a time, like the device.
class DiscReader {
public:
    static constexpr int kMaxReads = 16;

    // `readableEnd`: the sector after the last one that can be read as audio.
    DiscReader(platform::CdDevice& device, ReadMode mode, std::uint32_t readableEnd);

    // `count` sectors from `lba` into out (at least count * kCdSectorBytes bytes); false when the
    // drive fails a read of the range.
    bool Read(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out);

    // Sectors that never agreed since the last call.
    std::uint32_t TakeUnresolved();

    std::uint32_t ReadableEnd() const { return m_readableEnd; }
    ReadMode Mode() const { return m_mode; }

private:
    void DefeatCache(std::uint32_t lba);
    bool Settle(std::uint32_t lba, std::span<std::uint8_t> first);

    platform::CdDevice& m_device;
    ReadMode m_mode;
    std::uint32_t m_readableEnd;
    std::uint32_t m_unresolved = 0;
    std::vector<std::uint8_t> m_second;
    std::vector<std::uint8_t> m_reads; // earlier reads of the sector being settled
    std::vector<std::uint8_t> m_farSector;
};

} // namespace cdaudio
