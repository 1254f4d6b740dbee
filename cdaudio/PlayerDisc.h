#pragma once

#include <cstdint>
#include <vector>

#include "cdaudio/AccurateRipDisc.h"

class CDDAFile;

// The disc in the player's drive as the checksum database and the import's readers see it,
// from the table of contents the player has read.
namespace cdaudio {

// Every track of the table in order, audio and data.
std::vector<TocTrack> TocTracksOf(const CDDAFile& player);

// The ids of the disc, with the lead-out of its last session.
AccurateRipIds AccurateRipIdsOf(const CDDAFile& player);

// The sector after the last audio track: where reads of audio end (on a disc with a data session,
// its first session's lead-out).
std::uint32_t AudioEndSector(const CDDAFile& player);

} // namespace cdaudio
