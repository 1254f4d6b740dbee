#pragma once

#include <string>

// What is known of a track, as UTF-8; an empty text is unknown and writes no tag.
struct TrackTags {
    std::string title;
    std::string artist; // the track's own performer where known, else the disc's
    std::string album;
    std::string albumArtist;
    std::string trackNumber;
    std::string trackTotal;
    std::string date;
    std::string genre;
    std::string discId; // the CDDB disc identifier, eight hex digits
};
