#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cdimport/TrackVerification.h"

// What the import did with one track of the disc: the log's line and, for a track not written,
// the outcome's line. Filled by the copy loop.
struct TrackResult {
    enum class Status {
        Ok, // written
        ReadError, // a sector could not be read
        WriteError, // the file could not be written
        Stopped, // the import was stopped before the track was finished
        Data, // a data track: skipped, no file
        Suspicious, // written, but some sectors never read the same twice
    };

    int number = 0; // on the disc
    std::string rowText; // "%2d title", as the row shows it
    std::string fileName; // the WAV file's name in the folder, as it is (or would have been) written
    std::uint32_t sectors = 0;
    std::uint32_t crc32 = 0; // of the samples after the WAV header; only for Ok
    Status status = Status::Stopped;
    std::optional<TrackVerification> verification; // for a track read through to its end
    // What the disc tells of the track (the log's line): its gap before INDEX 01 in sectors, its
    // ISRC, its pre-emphasis flag and whether the import took the emphasis out of the file.
    std::uint32_t gapSectors = 0;
    std::string isrc {};
    bool preEmphasis = false;
    bool deEmphasized = false;
    // Track 0, the audio hidden before track 1, when it was not kept: the log's word for why.
    std::string skipped {};
    // The system's reason of a WriteError (ENOSPC, EROFS...), 0 when it gave none.
    int writeErrno = 0;

    // Its file is in the folder.
    bool Written() const { return status == Status::Ok || status == Status::Suspicious; }
    // Track 0: what the disc holds before track 1, imported when it holds sound.
    bool Hidden() const { return number == 0; }
    // An audio track that was not written, or written from reads that never agreed. The hidden
    // range is no track of the disc's: many drives cannot read it, and the import goes on.
    bool Failed() const { return !Hidden() && status != Status::Ok && status != Status::Data; }
};
