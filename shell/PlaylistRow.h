#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One row of the playlist. Texts meant for people (title, performer, tag values) are UTF-8 from
// the moment the row is made; file names and paths are the bytes the file system uses.
struct PlaylistRow {
    // Name and value of a tag as the file or the disc carries it ("ARTIST", "ALBUM", ...).
    using Tag = std::pair<std::string, std::string>;

    std::string title; // what the row shows
    std::string performer;
    std::string fileName; // the name an import writes, or the file's own name
    std::string path; // the file the player opens, or a CD track ("D:\Track01.cdda")
    std::optional<std::uint32_t> lengthMs; // nothing until the file has been looked at
    // The file's modification time when its length was read: the kept playlist trusts the length
    // while the file keeps it.
    std::optional<std::int64_t> modifiedNs;
    std::vector<Tag> tags;
    // A track that is one part of a bigger file: where it starts and ends there, in frames (the
    // end 0: to the end of the file). Whole files leave both 0.
    std::uint64_t startFrame = 0;
    std::uint64_t endFrame = 0;
    // A track of an album sheet: the sheet (a .cue, or the FLAC file that carries it) and its TRACK
    // number, which the kept playlist keeps; 0 for any other row.
    std::string cueSheet;
    int cueTrack = 0;
    // Stays with the row through moves, so that what is read about its file later finds it.
    std::uint64_t id = 0;
};
