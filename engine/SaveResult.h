#pragma once

#include <cstdint>

// How a SaveAs ended. Only Written leaves a file under the target's name; every other outcome
// leaves what was there before.
struct SaveResult {
    enum class Status {
        Written,
        ReadError, // the source failed: a sector that could not be read, an unreadable file
        WriteError, // the file could not be made, written, closed or renamed
        Stopped, // the stop token was set
    };

    Status status = Status::Written;
    int writeErrno = 0; // the system's reason of a WriteError, 0 when it gave none
    std::uint64_t sampleBytes = 0; // bytes of sample data written after the header
    std::uint32_t crc32 = 0; // CRC-32 (zlib's) of those bytes, pad byte not included

    // A WriteError from a full disk or an exhausted quota: every later file would fail too.
    bool DiskFull() const;
    explicit operator bool() const { return status == Status::Written; }
};
