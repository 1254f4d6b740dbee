/*
 * Copies the player's track table into a plain DiscToc, once for the audio range and once for all
 * tracks.
 */
#include "cdaudio/DiscToc.h"

#include <algorithm>

#include "cdaudio/CDDAFile.h"

namespace cdaudio {

DiscToc TocOf(const CDDAFile& player)
{
    DiscToc toc;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    // Without an audio range everything stays empty, the lead-out included.
    if (!player.GetAudioTrackRange(&first, &last))
        return toc;
    toc.trackCount = player.m_trackCount;
    toc.sessions = player.m_sessionCount;
    toc.leadOut = player.m_leadOut;
    if (first >= 1 && first <= last && last < CDDAFile::kTrackSlots) {
        for (std::uint32_t n = first; n <= last; ++n)
            toc.audioStarts.push_back(player.m_tracks[n].start);
        toc.audioEnd = player.m_tracks[last].end;
    }
    // Track numbers index the table directly: first track 1 and 12 tracks end at 13, capped at the
    // table's size.
    const std::size_t end = std::min<std::size_t>(
        player.m_firstTrack + std::size_t {player.m_trackCount}, CDDAFile::kTrackSlots);
    for (std::size_t n = player.m_firstTrack; n < end; ++n)
        toc.allStarts.push_back(player.m_tracks[n].start);
    return toc;
}

} // namespace cdaudio
