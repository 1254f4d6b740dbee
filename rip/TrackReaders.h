#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/cdrom/CdDevice.h"
#include "rip/AccurateRipDisc.h"
#include "rip/DbarFile.h"
#include "rip/DiscReader.h"
#include "rip/OffsetTrackReader.h"
#include "rip/RipSettings.h"
#include "rip/TrackChecksum.h"

namespace rip {

// The readers of an import, at its read offset, chosen by its mode. Secure and Burst read every
// track their way. Smart reads a track once (burst) when an entry of the database could confirm
// it, and again securely when the database does not confirm that read; a track that no entry can
// confirm is read securely at once, since a burst read of it would only be read again.
//
// Threads: the import's, which holds the device meanwhile.
class TrackReaders {
public:
    // `chunks` and `ids`: the database's file for the disc, looked up before the copy (smart
    // mode only; the other modes ignore them).
    TrackReaders(platform::CdDevice& device, const RipSettings& settings, std::uint32_t readableEnd,
        std::span<const DbarChunk> chunks, const AccurateRipIds& ids);

    // The reader of the first read of the disc's audio track `index` (from 0).
    OffsetTrackReader& FirstRead(std::size_t index);
    // After a whole first read of the track with `sums`: the reader of a second read, or null when
    // the first stands.
    OffsetTrackReader* SecondRead(
        std::size_t index, const OffsetTrackReader& first, const TrackChecksum& sums);
    bool ReadsSecurely(const OffsetTrackReader& reader) const { return &reader == &m_secure; }
    // For a reader that reads securely, how many sectors in [first, end) never agreed; nothing for
    // one that reads once.
    std::optional<std::uint32_t> Unresolved(
        const OffsetTrackReader& reader, std::uint32_t first, std::uint32_t end) const;
    // Ranges settled from now on end at `end`, the end of the track being read.
    void SetRangeEnd(std::uint32_t end);

private:
    ReadMode m_mode;
    std::vector<DbarChunk> m_chunks;
    AccurateRipIds m_ids;
    DiscReader m_burstDisc;
    DiscReader m_secureDisc;
    OffsetTrackReader m_burst;
    OffsetTrackReader m_secure;
};

} // namespace rip
