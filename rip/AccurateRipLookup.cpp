/*
 * Fetches the checksum file for a disc's ids and sorts the outcome into one status. The request's
 * result and the HTTP code are judged first; only a 200 is parsed, and its chunks are then
 * searched for the disc. Nothing is thrown here for a failed lookup: the caller reads the status,
 * and the URL tells what was asked.
 */
#include "rip/AccurateRipLookup.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace rip {
namespace {

constexpr long kHttpOk = 200;
constexpr long kHttpNotFound = 404;

} // namespace

platform::HttpLimits AccurateRipLimits(const std::atomic<bool>* cancel)
{
    platform::HttpLimits limits;
    // 1 MiB.
    limits.maxBodyBytes = 1u << 20;
    limits.cancel = cancel;
    return limits;
}

AccurateRipLookup LookUpAccurateRip(
    std::string_view serverUrl, const AccurateRipIds& ids, const platform::HttpLimits& limits)
{
    AccurateRipLookup lookup;
    // The status is still NoLookup and the URL empty.
    if (serverUrl.empty()) {
        return lookup;
    }
    lookup.url = DbarUrl(serverUrl, ids);
    std::string body;
    long status = 0;
    if (!platform::HttpGet(lookup.url, body, status, limits)) {
        lookup.status = AccurateRipLookup::Status::Unreachable;
        return lookup;
    }
    if (status == kHttpNotFound) {
        lookup.status = AccurateRipLookup::Status::NotInDatabase;
        return lookup;
    }
    if (status != kHttpOk) {
        std::fprintf(stderr, "tolvane: accuraterip: GET %s answered HTTP %ld; no verification\n",
            lookup.url.c_str(), status);
        lookup.status = AccurateRipLookup::Status::Unreachable;
        return lookup;
    }
    lookup.status = AccurateRipLookup::Status::Found;
    lookup.file = ParseDbar(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    // Equal ids include the track count. An empty body parses as complete but has no chunk, so it
    // ends up as unreadable below.
    const bool forTheDisc = std::any_of(lookup.file.chunks.begin(), lookup.file.chunks.end(),
        [&ids](const DbarChunk& chunk) { return chunk.ids == ids; });
    // Tested first: a cut-off file is unreadable even when a whole chunk for the disc was kept.
    if (!lookup.file.complete) {
        std::fprintf(stderr, "tolvane: accuraterip: %s ends inside a chunk (%zu bytes); %zu chunks kept\n",
            lookup.url.c_str(), body.size(), lookup.file.chunks.size());
        lookup.status = AccurateRipLookup::Status::Unreadable;
    } else if (!forTheDisc) {
        std::fprintf(stderr, "tolvane: accuraterip: %s answered %zu bytes with no chunk for the disc\n",
            lookup.url.c_str(), body.size());
        lookup.status = AccurateRipLookup::Status::Unreadable;
    }
    return lookup;
}

} // namespace rip
