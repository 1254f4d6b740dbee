/*
 * Converts the player's table of contents from absolute addresses to logical sectors, for the disc
 * ids and for the end of audio reads.
 */
#include "cdaudio/PlayerDisc.h"

#include "cdaudio/CDDAFile.h"
#include "platform/cdrom/CdSector.h"

namespace cdaudio {
namespace {

// The table counts absolute addresses; the ids count logical sectors.
std::uint32_t SectorOf(std::uint32_t address)
{
    // Clamped to 0, since an address inside the lead-in would wrap around to a huge unsigned
    // sector.
    return address >= platform::kCdLeadInSectors ? address - platform::kCdLeadInSectors : 0;
}

} // namespace

std::vector<TocTrack> TocTracksOf(const CDDAFile& player)
{
    std::vector<TocTrack> tracks;
    // Slots are indexed by track number: first track 5 with 3 tracks visits slots 5 to 7.
    for (std::size_t n = player.m_firstTrack; n < player.m_firstTrack + std::size_t {player.m_trackCount};
         ++n) {
        const CDTrackEntry& entry = player.m_tracks[n];
        tracks.push_back({SectorOf(entry.start), !entry.IsData()});
    }
    return tracks;
}

AccurateRipIds AccurateRipIdsOf(const CDDAFile& player)
{
    return ComputeAccurateRipIds(TocTracksOf(player), SectorOf(player.m_leadOut));
}

std::uint32_t AudioEndSector(const CDDAFile& player)
{
    std::uint32_t last = 0;
    // Returns 0 when there is no usable last audio track; the bound keeps the index inside the
    // table.
    if (!player.GetAudioTrackRange(nullptr, &last) || last == 0 || last >= CDDAFile::kTrackSlots) {
        return 0;
    }
    return SectorOf(player.m_tracks[last].end);
}

} // namespace cdaudio
