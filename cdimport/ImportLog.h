#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cdimport/TrackResult.h"

// import.log, the record an import leaves beside its WAV files (UTF-8): a few lines about the
// program, the disc and where its titles came from, one line per track of the disc, the totals.
// A track line is
//     track 02  sectors 14700  crc32 1A2B3C4D  ok  " 2 title.wav"
// with two spaces between the fields and the file name last; a data track has no crc32 and no
// file, a track not written has "crc32 --------".
class ImportLog {
public:
    static constexpr const char* kFileName = "import.log";

    struct Header {
        std::string program; // name and version
        std::string date; // when the import ended, local time
        std::string drive; // a disc image's path, or the drive's vendor and model
        std::uint32_t discId = 0;
        std::string titleSource; // "CD-Text", or the server's URL and the entry read
    };

    static std::string Text(const Header& header, std::span<const TrackResult> tracks);
    // One track's line, without its line end.
    static std::string TrackLine(const TrackResult& track);
    // Writes folder/import.log, replacing an earlier one only once the new one is complete. False,
    // with the reason on stderr, when it cannot be written.
    static bool Write(const std::string& folder, const Header& header, std::span<const TrackResult> tracks);
    // The local time now as the header shows it: "2026-12-24 21:07:05 +0900".
    static std::string Now();
};
