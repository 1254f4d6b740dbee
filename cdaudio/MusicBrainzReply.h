#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cdaudio/TitleCandidate.h"

namespace cdaudio {

// The disc a reply is read for.
struct MusicBrainzDisc {
    std::string discId;
    int firstTrack = 1; // the number of the medium's first track on the disc
    std::size_t trackCount = 0; // the tracks the id counts
    std::size_t tableTracks = 0; // the title table's tracks (the disc's highest track number)
};

// One release that holds the disc: its entry and the line a choice among releases shows.
struct MusicBrainzRelease {
    TitleEntry entry;
    std::string label;
};

// Reads the database's JSON answer to a disc id or TOC lookup: every release with a medium that
// holds the disc (the one whose discs list the id, else the first CD medium with as many tracks),
// in the answer's order. Nothing when the text is not an object with a "releases" list.
// Takes any bytes: nothing in them can make it fail other than by saying so.
std::optional<std::vector<MusicBrainzRelease>> ParseMusicBrainzReply(
    std::string_view json, const MusicBrainzDisc& disc);

} // namespace cdaudio
