#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cdaudio/AccurateRipLookup.h"
#include "cdaudio/AccurateRipMatch.h"
#include "cdaudio/ReadMode.h"

// The verification's parts of import.log: the header's lines, the fields of a track's line and
// the summary.
namespace cdimport {

// What verifying one track found, kept with the track's result.
struct TrackVerification {
    std::uint32_t v1 = 0;
    std::uint32_t v2 = 0;
    std::string status; // ArStatus
    std::optional<std::int32_t> matchingOffset; // a read offset at which frame 450 would match
    std::uint32_t suspicious = 0; // sectors whose reads never agreed
};

// "accurate:N", "mismatch", "absent", "unreachable", or "off" when no server is configured.
std::string ArStatus(cdaudio::AccurateRipLookup::Status lookup, const cdaudio::TrackVerdict& verdict);

// "arv1 XXXXXXXX  arv2 XXXXXXXX  ar STATUS".
std::string ArFields(const TrackVerification& track);

// "accuraterip  <id1>-<id2>-<cddb>  tracks N", "database  <url>" (or "(none)"),
// "read offset  +N", "mode  secure|burst".
std::vector<std::string> ArHeaderLines(
    const cdaudio::AccurateRipIds& ids, const std::string& url, std::int32_t offset, cdaudio::ReadMode mode);

// "accurate  A of N tracks", and for each track that another read offset would match
// "track nn  read offset +M would match the database".
std::vector<std::string> ArSummaryLines(const std::vector<std::pair<int, TrackVerification>>& tracks);

// "+6", "0", "-1164".
std::string OffsetText(std::int32_t offset);

} // namespace cdimport
