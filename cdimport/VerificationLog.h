#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cdaudio/AccurateRipLookup.h"
#include "cdaudio/AccurateRipMatch.h"
#include "cdaudio/ReadMode.h"
#include "cdimport/TrackVerification.h"

// The verification's parts of import.log: the header's lines, the fields of a track's line and
// the summary.
namespace cdimport {

// "accurate:N", "mismatch", "absent", "unreachable", or "off" when no server is configured.
std::string ArStatus(cdaudio::AccurateRipLookup::Status lookup, const cdaudio::TrackVerdict& verdict);

// "arv1 XXXXXXXX  arv2 XXXXXXXX  ar STATUS", then "  suspicious N" in secure mode.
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
