/*
 * Asks the drive for the codes and gap positions that go beyond the table of contents and writes
 * them straight into the player's tracks. The player needs its device and track entries first,
 * because each track is compared with the one before it by type, session and start. ISRCs are
 * asked for every audio track in the range, while the gap search ends at its first failure.
 * Sectors sent to FindGapStart are logical; what is stored is absolute.
 */
#include "cdaudio/DiscSubchannel.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscToc.h"
#include "cdaudio/TrackGaps.h"
#include "platform/cdrom/SubChannel.h"

namespace cdaudio {
namespace {

std::string AskCode(platform::CdDevice& device, std::uint8_t format, std::uint8_t track)
{
    std::array<std::uint8_t, platform::kSubChannelReplyBytes> reply {};
    std::size_t returned = 0;
    if (!device.ReadSubChannel(format, track, reply, returned))
        return {};
    // The count comes from the device, so it is capped at the buffer's size: first() must not be
    // given more than the span holds.
    const auto answer = std::span(reply).first(std::min(returned, reply.size()));
    return format == platform::kSubChannelMcn ? platform::McnOfReply(answer) : platform::IsrcOfReply(answer);
}

} // namespace

void ReadDiscSubchannel(CDDAFile& player)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!player.m_hDevice || !player.GetAudioTrackRange(&first, &last) || first == 0)
        return;
    platform::CdDevice& device = *player.m_hDevice;
    player.m_mcn = AskCode(device, platform::kSubChannelMcn, 0);
    bool gapsKnown = true;
    for (std::uint32_t n = first; n <= last && n < CDDAFile::kTrackSlots; ++n) {
        CDTrackEntry& track = player.m_tracks[n];
        if (track.IsData())
            continue;
        track.isrc = AskCode(device, platform::kSubChannelIsrc, static_cast<std::uint8_t>(n));
        const CDTrackEntry* previous = n > 1 ? &player.m_tracks[n - 1] : nullptr;
        if (previous == nullptr || previous->IsData() || previous->session != track.session) {
            // The first track of a session: what lies before its INDEX 01 past the usual
            // two seconds is its gap (on the first session, audio hidden before track 1).
            if (n == 1 && SectorOf(track.start) > platform::kCdLeadInSectors)
                track.index00 = platform::kCdLeadInSectors;
            continue;
        }
        const auto gap = gapsKnown ? FindGapStart(device, static_cast<std::uint8_t>(n),
                             SectorOf(previous->start), SectorOf(track.start))
                                   : std::nullopt;
        if (!gap) {
            // One refusal is the drive's answer for every sector: the search stops there.
            if (gapsKnown)
                std::fprintf(
                    stderr, "tolvane: cd drive: no Q sub-channel at track %u: its gaps stay unknown\n", n);
            // Later tracks still get their ISRC; only FindGapStart is no longer called.
            gapsKnown = false;
            continue;
        }
        // A gap found at logical sector 14800 is stored as address 14950. A result equal to the
        // track's start means no gap, and index00 keeps its value.
        if (*gap < SectorOf(track.start))
            track.index00 = *gap + platform::kCdLeadInSectors;
    }
}

} // namespace cdaudio
