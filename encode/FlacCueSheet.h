#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the tracks of a file that holds a whole disc start, as FLAC's CUESHEET block records them:
// in samples (frames) from the start of the file, each index point from its track's start.
struct FlacCueSheet {
    struct Index {
        std::uint8_t number = 1; // 0 for the gap before a track, 1 where it starts
        std::uint64_t offset = 0; // from the track's offset
    };
    struct Track {
        std::uint8_t number = 0;
        std::uint64_t offset = 0; // the track's first index point
        std::string isrc; // empty: none
        bool preEmphasis = false;
        std::vector<Index> indices; // in order, the first at offset 0
    };

    std::string catalog; // the disc's catalogue number; empty: none
    std::uint64_t leadIn = 0; // samples on the disc before the file's first
    std::vector<Track> tracks; // the audio tracks; the lead-out follows the file's last sample
};
