#pragma once

#include "encode/TrackTags.h"

namespace cdaudio {
class CDDAFile;
}

// The tags of track n of `total` from the player's titles, the disc's identifier, the track's
// ISRC and pre-emphasis flag and the disc's catalogue number (as BARCODE). Track 0 is the audio
// hidden before track 1, titled after it.
TrackTags FlacTrackTags(const cdaudio::CDDAFile& player, int n, int total);
