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

    // Its file is in the folder.
    bool Written() const { return status == Status::Ok || status == Status::Suspicious; }
    // An audio track that was not written, or written from reads that never agreed.
    bool Failed() const { return status != Status::Ok && status != Status::Data; }
};
