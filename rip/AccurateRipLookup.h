#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/http/HttpGet.h"
#include "rip/AccurateRipDisc.h"
#include "rip/DbarFile.h"

// Fetching a disc's file from the checksum database.
namespace rip {

struct AccurateRipLookup {
    enum class Status {
        Found, // the file arrived; its chunks are in `file`
        // An answer 200 that cannot be read as the disc's file: bytes that end inside a chunk, or
        // no chunk for the disc's ids (junk). The whole chunks it held are in `file`.
        Unreadable,
        NotInDatabase, // the server answered 404
        Unreachable, // no answer, an answer other than 200 or 404, or a cancel
        NoLookup, // no server configured
    };
    Status status = Status::NoLookup;
    std::string url; // what was asked for; empty without a server
    DbarFile file;
};

// Bounds for the database: a file holds about a kilobyte per pressing.
platform::HttpLimits AccurateRipLimits(const std::atomic<bool>* cancel = nullptr);

// GETs the disc's file below `serverUrl` (empty: no lookup) through the HTTP layer, whose
// checks (http and https only, bounded replies and times) apply. A file that ends inside a chunk
// keeps its whole chunks; it and a file without a chunk for the disc are unreadable and said on
// stderr.
AccurateRipLookup LookUpAccurateRip(
    std::string_view serverUrl, const AccurateRipIds& ids, const platform::HttpLimits& limits);

} // namespace rip
