#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cdaudio/TitleTable.h"

namespace cdaudio {

// One track of a release as the music database knows it; empty texts are unknown.
struct ReleaseTrack {
    std::string id; // the track on the release
    std::string recordingId;
    std::string isrc; // the recording's first ISRC
    std::vector<std::string> artistIds; // the track's own artist credit, in order
};

// What a music database knows of the release a disc belongs to, beyond the title table.
struct TitleRelease {
    std::string id;
    std::string releaseGroupId;
    std::string date; // YYYY, YYYY-MM or YYYY-MM-DD
    std::string originalDate; // the release group's first release
    std::string country;
    std::string label;
    std::string catalogNumber;
    std::string barcode;
    std::string script; // of the texts: "Jpan", "Latn", ...
    int discNumber = 0; // the disc's medium in the release, from 1; 0 unknown
    int discTotal = 0; // the release's media
    std::vector<std::string> artistIds; // the release's artist credit, in order
    std::vector<ReleaseTrack> tracks; // indexed as the title table: index i is track i
};

// Everything a title source knows of a disc, in UTF-8: the title table (per-track performers in
// its performer row) and what has no row in it.
struct TitleEntry {
    TitleTable titles;
    std::string year; // the year of release; empty when the source does not know it
    std::optional<TitleRelease> release; // when a music database named the disc
};

// One possible entry for a disc, as a title source offers it. Reading it may cost a request, so a
// choice among several is made on the labels first.
struct TitleCandidate {
    std::string label; // one line of UTF-8, what a choice among candidates shows
    std::string origin; // for stderr and the import log: the source and the entry
    std::function<std::optional<TitleEntry>()> read; // nothing when the entry cannot be read
};

} // namespace cdaudio
