#pragma once

#include "encode/TrackTags.h"

namespace cdaudio {
class CDDAFile;
}

// The tags of track n of `total` from the player's titles and the disc's identifier.
TrackTags FlacTrackTags(const cdaudio::CDDAFile& player, int n, int total);
