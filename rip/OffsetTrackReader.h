#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cdaudio/SectorReader.h"
#include "platform/cdrom/CdSector.h"
#include "rip/DiscReader.h"

namespace rip {

// Applies the drive's read offset: a read of sectors [lba, lba + count) gives the disc's samples
// from lba * 588 + offset on, for count * 588 samples, so that a track read sector by sector holds
// what a drive without offset would have read. Samples before sector 0 or from the reader's
// readable end on are zeros. Threads: those of the reader.
class OffsetTrackReader final : public cdaudio::SectorReader {
public:
    static constexpr std::int64_t kSamplesPerSector = platform::kCdFramesPerSector;
    static constexpr std::size_t kSampleBytes = 4;

    OffsetTrackReader(DiscReader& reader, std::int32_t offsetSamples);

    // False when a sector that can be read fails.
    bool Read(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) override;

    std::int32_t Offset() const { return m_offset; }

private:
    DiscReader& m_reader;
    std::int32_t m_offset;
    std::vector<std::uint8_t> m_sectors;
};

} // namespace rip
