#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/PlaylistRow.h"

namespace shell {

// The album sheets of a kept playlist, each read once however many of its tracks were kept.
//
// Threads: one thread at a time.
class KeptAlbums {
public:
    // Track `number` of the sheet at `sheet`; nothing, said on stderr, when the sheet can no longer
    // be used or has no such track.
    std::optional<PlaylistRow> Track(const std::string& sheet, int number);

private:
    // The rows of each sheet read so far; nothing for a sheet that could not be used.
    std::map<std::string, std::optional<std::vector<PlaylistRow>>> m_sheets;
};

} // namespace shell
