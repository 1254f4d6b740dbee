#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <vector>

#include "platform/cdrom/CdDevice.h"
#include "platform/cdrom/CdSector.h"
#include "rip/ReadMode.h"

namespace rip {

// Reads CD-DA sectors for an import. Burst: each request once. Secure: a range of kSecureRange
// sectors from the first one asked for (less at the end of the audio) is read twice with a read
// far away in between, so that the second read comes from the disc and not from the drive's
// cache; a sector whose reads differ is read again, one sector at a time and with the far read
// before each, until a read equals one before it, at most kMaxReads reads in all. A sector that
// never agrees keeps its first read and is remembered. Requests inside the range last settled are
// answered from it, so a track read in small blocks costs two seeks per range, not per block.
//
// Threads: one thread at a time, like the device.
class DiscReader {
public:
    static constexpr int kMaxReads = 16;
    // Six seconds of audio: long next to a seek, short next to a drive's cache of a few MB.
    static constexpr std::uint32_t kSecureRange = 450;

    // `readableEnd`: the sector after the last one that can be read as audio.
    DiscReader(platform::CdDevice& device, ReadMode mode, std::uint32_t readableEnd);

    // `count` sectors from `lba` into out (at least count * kCdSectorBytes bytes); false when the
    // drive fails a read of them.
    bool Read(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out);

    // How many sectors in [first, end) never agreed in secure reads so far; each counts once
    // however often it was asked for.
    std::uint32_t Unresolved(std::uint32_t first, std::uint32_t end) const;

    // Ranges settled from now on end at `end` at the latest (the end of the track being read, so
    // that its reads are its own); requests past it are settled alone.
    void SetRangeEnd(std::uint32_t end) { m_rangeEnd = end; }

    std::uint32_t ReadableEnd() const { return m_readableEnd; }
    ReadMode Mode() const { return m_mode; }

private:
    bool Settle(std::uint32_t lba, std::uint32_t count);
    bool SettleSector(std::uint32_t lba, std::span<std::uint8_t> first);
    void DefeatCache(std::uint32_t lba);

    platform::CdDevice& m_device;
    ReadMode m_mode;
    std::uint32_t m_readableEnd;
    // The range last settled.
    std::uint32_t m_rangeStart = 0;
    std::uint32_t m_rangeCount = 0;
    std::uint32_t m_narrowUntil = 0; // requests before this sector are settled alone
    std::uint32_t m_rangeEnd = UINT32_MAX;
    std::vector<std::uint8_t> m_range;
    std::vector<std::uint8_t> m_second;
    std::vector<std::uint8_t> m_reads; // earlier reads of the sector being settled
    std::vector<std::uint8_t> m_farSector;
    std::set<std::uint32_t> m_unresolved;
};

} // namespace rip
