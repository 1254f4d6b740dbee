#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "encode/FlacPicture.h"

// What is known of a track, as UTF-8; an empty text is unknown and writes no tag.
struct TrackTags {
    std::string title;
    std::string artist; // the track's own performer where known, else the disc's
    std::string album;
    std::string albumArtist;
    std::string trackNumber;
    std::string trackTotal;
    std::string discNumber; // the disc's number in its set
    std::string discTotal;
    std::string date; // of the release: YYYY, YYYY-MM or YYYY-MM-DD
    std::string originalDate; // the first release of the album
    std::string genre;
    std::string discId; // the CDDB disc identifier, eight hex digits
    std::string isrc;
    std::string barcode; // the release's barcode, else the disc's catalogue number
    std::string label;
    std::string catalogNumber; // the label's number of the release
    std::string releaseCountry;
    bool preEmphasis = false; // the disc marks the track as mastered with pre-emphasis
    std::string cueSheet; // the album's sheet, for a file that holds the whole disc

    // The music database's identifiers.
    std::string musicBrainzDiscId;
    std::string musicBrainzAlbumId; // the release
    std::string musicBrainzReleaseGroupId;
    std::string musicBrainzTrackId; // the recording
    std::string musicBrainzReleaseTrackId; // the track on the release
    std::vector<std::string> musicBrainzArtistIds; // one value each
    std::vector<std::string> musicBrainzAlbumArtistIds;

    // The album's front cover, embedded as a PICTURE block (not a comment); one for every track.
    std::shared_ptr<const FlacPicture> frontCover;
};

// The tags as Vorbis comments, in the order written: a field name and its value; a list field
// gives one comment per value. Unknown fields give none.
std::vector<std::pair<std::string_view, std::string>> VorbisComments(const TrackTags& tags);
