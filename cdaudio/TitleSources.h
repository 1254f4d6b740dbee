#pragma once

#include <memory>
#include <vector>

#include "cdaudio/TitleSource.h"

class CDDAFile;

namespace cdaudio {

// The title sources of the player, in the order the import asks them: the disc's CD-Text, then
// the CDDB server. A new service is added here.
std::vector<std::unique_ptr<TitleSource>> MakeTitleSources(CDDAFile& player);

} // namespace cdaudio
