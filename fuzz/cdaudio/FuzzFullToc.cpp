// A drive's full-TOC reply: the two-step read, the track and session tables, the audio range and
// the read window of every track.
#include <memory>

#include "cdaudio/CDDAFile.h"
#include "fuzz/cdaudio/FuzzDevice.h"
#include "platform/cdrom/CdSector.h"

// Plays the input as a drive's answers, has the player read the table of contents, and traps if
// the audio range or the counts fall outside the fixed tables. Each plausible track in that range
// then becomes the read window for one read of two sectors. The player is static and outlives the
// call, so the device made for this input is dropped before returning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static cdaudio::CDDAFile player(nullptr);
    player.m_hDevice = std::make_unique<FuzzDevice>(std::span(data, size));
    player.ReadTOC();
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    player.GetAudioTrackRange(&first, &last);
    if (first >= cdaudio::CDDAFile::kTrackSlots || last >= cdaudio::CDDAFile::kTrackSlots
        || player.m_trackCount >= cdaudio::CDDAFile::kTrackSlots
        || player.m_sessionCount >= cdaudio::CDDAFile::kSessionSlots) {
        __builtin_trap();
    }
    for (std::uint32_t t = first; t <= last && t < cdaudio::CDDAFile::kTrackSlots; ++t) {
        const cdaudio::CDTrackEntry& track = player.m_tracks[t];
        // The subtractions below are unsigned: a start inside the lead-in would wrap round to a
        // huge sector number.
        if (track.adr == 1 && track.end > track.start && track.start >= platform::kCdLeadInSectors) {
            player.m_firstSector = track.start - platform::kCdLeadInSectors;
            player.m_endSector = track.end - platform::kCdLeadInSectors;
            player.m_sectorCursor = 0;
            std::uint8_t buffer[platform::kCdSectorBytes * 2];
            player.ReadSectors(buffer, sizeof buffer);
        }
    }
    player.m_hDevice.reset();
    return 0;
}
