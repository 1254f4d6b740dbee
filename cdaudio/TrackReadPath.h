#pragma once

#include "cdaudio/SectorReader.h"
#include "cdaudio/TrackBlockSink.h"

class DeEmphasis;

namespace cdaudio {

// How one copy of a track reads: through `reader` instead of the drive's plain reads when set, and
// with every block read handed to `sink` when set; then, when `deEmphasis` is set, the block is
// de-emphasised in place (the sink sums what the disc holds, the file gets what is heard).
struct TrackReadPath {
    SectorReader* reader = nullptr;
    TrackBlockSink* sink = nullptr;
    DeEmphasis* deEmphasis = nullptr;
};

} // namespace cdaudio
