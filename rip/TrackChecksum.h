#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cdaudio/TrackBlockSink.h"
#include "platform/cdrom/CdSector.h"

// The database's two checksums of a track and its frame-450 checksum, summed as the track's
// bytes go by. Each sample is one 32-bit little-endian word (left in the low 16 bits), its
// position p counting from 1: v1 adds word * p modulo 2^32, v2 adds the low and the high half of
// the 64-bit product.
namespace rip {

class TrackChecksum final : public cdaudio::TrackBlockSink {
public:
    // Samples skipped at the start of the disc's first audio track (positions below this one)
    // and at the end of its last: drives cannot read either edge alike.
    static constexpr std::uint64_t kFirstCountedSample = 2940;
    static constexpr std::uint64_t kSkippedAtEnd = 2940;
    static constexpr std::uint64_t kSamplesPerSector = platform::kCdFramesPerSector;
    // The frame-450 checksum covers sector 450 of the track.
    static constexpr std::uint64_t kFrame450Start = 450 * kSamplesPerSector;
    // How far the offset search moves that sector either way, in samples.
    static constexpr int kSearchRange = 2940;

    // `samples`: the track's length; `first`/`last`: it is the first / last audio track.
    TrackChecksum(std::uint64_t samples, bool first, bool last);

    // The next bytes of the track; a sample split between two calls is summed once whole.
    void Add(std::span<const std::uint8_t> bytes) override;

    std::uint32_t V1() const { return m_v1; }
    std::uint32_t V2() const { return m_v2; }
    // Frame-450 checksum of the samples as read (nothing for a track of fewer than 451 sectors).
    std::optional<std::uint32_t> Frame450() const { return Frame450At(0); }
    // The same over the 588 samples `shift` samples later (earlier when negative), as a read with
    // that much more offset would give; nothing when those samples are not all in the track.
    std::optional<std::uint32_t> Frame450At(int shift) const;

private:
    void AddWords(const std::uint8_t* bytes, std::uint64_t count);

    std::uint64_t m_samples;
    std::uint64_t m_firstCounted;
    std::uint64_t m_lastCounted; // 0: nothing counted
    std::uint64_t m_position = 0; // of the last sample added
    std::uint32_t m_v1 = 0;
    std::uint32_t m_v2 = 0;
    std::array<std::uint8_t, 4> m_partial {};
    std::size_t m_partialBytes = 0;
    // Samples from kFrame450Start - kSearchRange on, as far as the search can reach.
    std::vector<std::uint32_t> m_window;
};

// The shift nearest to 0 (the earlier one of a pair) at which the frame-450 checksum of `track`
// is one of `wanted`; nothing when none in the search range is.
std::optional<int> FindFrame450Shift(const TrackChecksum& track, std::span<const std::uint32_t> wanted);

} // namespace rip
