/*
 * Copies the player's track table into a DiscToc that stands on its own and answers questions
 * about its audio range. Since TocOf copies, codes or gaps stored in the player afterwards do not
 * reach a DiscToc already made. The audio queries hinge on firstAudio: while it is 0 they report
 * no range. Addresses stay absolute until SectorOf converts them.
 */
#include "cdaudio/DiscToc.h"

#include <algorithm>

#include "cdaudio/CDDAFile.h"
#include "platform/cdrom/CdSector.h"

namespace cdaudio {

// The pointer leads into the tracks vector, so it holds only until that vector changes or the
// DiscToc is gone.
const DiscTrack* DiscToc::Track(std::uint32_t number) const
{
    const auto at = std::find_if(
        tracks.begin(), tracks.end(), [number](const DiscTrack& track) { return track.number == number; });
    return at == tracks.end() ? nullptr : &*at;
}

std::vector<std::uint32_t> DiscToc::AudioStarts() const
{
    std::vector<std::uint32_t> starts;
    if (firstAudio == 0)
        return starts;
    for (const DiscTrack& track : tracks) {
        if (track.number >= firstAudio && track.number <= lastAudio)
            starts.push_back(track.start);
    }
    return starts;
}

std::uint32_t DiscToc::AudioEnd() const
{
    const DiscTrack* last = firstAudio == 0 ? nullptr : Track(lastAudio);
    return last == nullptr ? 0 : last->end;
}

std::uint32_t DiscToc::AudioEndSector() const
{
    return SectorOf(AudioEnd());
}

std::vector<std::uint32_t> DiscToc::AllStarts() const
{
    std::vector<std::uint32_t> starts;
    for (const DiscTrack& track : tracks)
        starts.push_back(track.start);
    return starts;
}

std::uint32_t SectorOf(std::uint32_t address)
{
    // Address 182 gives sector 32. An address below 150 would wrap around in unsigned arithmetic,
    // so it gives 0.
    return address >= platform::kCdLeadInSectors ? address - platform::kCdLeadInSectors : 0;
}

DiscToc TocOf(const CDDAFile& player)
{
    DiscToc toc;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!player.GetAudioTrackRange(&first, &last))
        return toc;
    toc.sessions = player.m_sessionCount;
    toc.leadOut = player.m_leadOut;
    toc.mcn = player.m_mcn;
    // A range that fails these checks leaves both numbers at 0, yet the tracks below are still
    // copied.
    if (first >= 1 && first <= last && last < CDDAFile::kTrackSlots) {
        toc.firstAudio = static_cast<std::uint8_t>(first);
        toc.lastAudio = static_cast<std::uint8_t>(last);
    }
    // First track 1 and a count of 12 give end 13; the cap keeps the index inside m_tracks.
    const std::size_t end = std::min<std::size_t>(
        player.m_firstTrack + std::size_t {player.m_trackCount}, CDDAFile::kTrackSlots);
    for (std::size_t n = player.m_firstTrack; n < end; ++n) {
        const CDTrackEntry& entry = player.m_tracks[n];
        DiscTrack track;
        track.number = static_cast<std::uint8_t>(n);
        track.start = entry.start;
        track.end = entry.end;
        track.control = entry.control;
        track.session = entry.session;
        track.audio = !entry.IsData();
        track.index00 = entry.index00;
        track.isrc = entry.isrc;
        toc.tracks.push_back(track);
    }
    return toc;
}

} // namespace cdaudio
