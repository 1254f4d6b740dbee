#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cdimport/TrackResult.h"

// import.log, the record an import leaves beside its WAV files (UTF-8): a few lines about the
// program, the disc, where its titles came from and how it was verified, one line per track of
// the disc, the totals and how many tracks the checksum database confirms. A track line is
//     track 02  sectors 14700  crc32 1A2B3C4D  arv1 0A1B2C3D  arv2 4E5F6071  ar accurate:12
//         suspicious 0  ok  " 2 title.wav"
// (one line) with two spaces between the fields and the file name last; what the disc tells of
// the track (gap N, isrc CODE, pre-emphasis or de-emphasised) follows its sectors; a data track has no
// crc32 and no file, a track not written has "crc32 --------" (a write error also the system's
// name of its reason, "write-error  ENOSPC"), and the ar fields come with a
// track that was verified, "suspicious" only in secure mode. Track 00, the audio hidden before
// track 1, has no checksums ("hidden" in their place) and, when not kept, only the reason.
class ImportLog {
public:
    static constexpr const char* kFileName = "import.log";

    struct Header {
        std::string program; // name and version
        std::string date; // when the import ended, local time
        std::string drive; // a disc image's path, or the drive's vendor and model
        std::uint32_t discId = 0;
        std::string
            titleSource; // "CD-Text", the server's URL and the entry read, "musicbrainz  release <id>"
        // The verification's ids, database, read offset and mode; none: the tracks were not verified.
        std::vector<std::string> verification;
        // Lines after the database's summary: which tracks smart mode read twice or securely.
        std::vector<std::string> summary {};
        std::string musicBrainzDiscId {}; // the music database's id of the disc; empty: none
        // A service that did not know the disc: the page where it can be added; empty: none.
        std::string submissionUrl {};
        std::string coverArt {}; // the front cover's file in the folder; empty: none
        std::string catalog {}; // the disc's catalogue number from its sub-channel; empty: none
    };

    static std::string Text(const Header& header, std::span<const TrackResult> tracks);
    // One track's line, without its line end.
    static std::string TrackLine(const TrackResult& track);
    // Writes folder/import.log, replacing an earlier one only once the new one is complete. False,
    // with the reason on stderr (and in `*error` when given, as WriteTextFile), when it cannot be
    // written.
    static bool Write(const std::string& folder, const Header& header, std::span<const TrackResult> tracks,
        int* error = nullptr);
    // The local time now as the header shows it: "2026-12-24 21:07:05 +0900".
    static std::string Now();
};
