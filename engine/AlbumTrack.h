#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/SourceRange.h"

// One track of an album sheet: a stretch of one of its sound files, and what the sheet says of it.
// Texts are UTF-8.
struct AlbumTrack {
    using Tag = std::pair<std::string, std::string>;

    int number = 0; // the sheet's TRACK number
    std::string title; // empty when the sheet names none
    std::string performer; // the track's own, else the album's
    std::string path; // the sound file
    SourceRange range; // in the file's frames; the end is always given
    std::uint32_t lengthMs = 0;
    // Vorbis comment names and values, as an imported FLAC file carries them.
    std::vector<Tag> tags;
};
