#pragma once

#include "cdaudio/SectorReader.h"
#include "cdaudio/TrackBlockSink.h"

namespace cdaudio {

// How one copy of a track reads: through `reader` instead of the drive's plain reads when set, and
// with every block read handed to `sink` when set.
struct TrackReadPath {
    SectorReader* reader = nullptr;
    TrackBlockSink* sink = nullptr;
};

} // namespace cdaudio
