#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/http/HttpGet.h"
#include "ripverify/AccurateRipDisc.h"
#include "ripverify/DbarFile.h"

// Fetching a disc's file from the checksum database.
namespace ripverify {

struct AccurateRipLookup {
    enum class Status {
        Found, // the file arrived; its chunks are in `file`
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
// keeps its whole chunks and is said on stderr.
AccurateRipLookup LookUpAccurateRip(
    std::string_view serverUrl, const AccurateRipIds& ids, const platform::HttpLimits& limits);

} // namespace ripverify
