#pragma once

#include "encode/TrackTags.h"

namespace cdaudio {
class CDDAFile;
}

// The tags of track n of `total` from the player's titles, the release the music database named
// the disc by (when it did) and the disc's identifiers.
TrackTags FlacTrackTags(const cdaudio::CDDAFile& player, int n, int total);
