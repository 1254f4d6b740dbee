#pragma once

#include <string>

#include "encode/TrackTags.h"

namespace cdaudio {
class CDDAFile;
}

// The tags of track n of `total` from the player's titles, the release the music database named
// the disc by (when it did), the disc's identifiers, the track's ISRC (the release's, else the
// disc's) and pre-emphasis flag, and the disc's catalogue number as BARCODE where the release gives
// none. Track 0 is the audio hidden before track 1, titled after it.
TrackTags FlacTrackTags(const cdaudio::CDDAFile& player, int n, int total);

// The tags of a file that holds the whole disc, whose tracks are `first` to `total`: the disc's
// (as track `first` has them) without those of any one track, and its cue sheet.
TrackTags FlacAlbumTags(const cdaudio::CDDAFile& player, int first, int total, std::string cueSheet);
