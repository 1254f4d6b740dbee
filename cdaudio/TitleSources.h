#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "cdaudio/MusicBrainzSettings.h"
#include "cdaudio/TitleSource.h"

namespace cdaudio {

class CddbClient;

// The title sources, in the order they are asked: the music database (unless its settings turn
// it off; `cancel` ends its requests), the disc's CD-Text (a copy of the title table the drive's
// CD-Text filled), then the CDDB server through `cddb`, which must outlive them. A new service is
// added here.
std::vector<std::unique_ptr<TitleSource>> MakeTitleSources(
    TitleTable cdText, CddbClient& cddb, MusicBrainzSettings musicBrainz, const std::atomic<bool>* cancel);

} // namespace cdaudio
