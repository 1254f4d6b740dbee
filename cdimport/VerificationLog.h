#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cdimport/TrackVerification.h"
#include "rip/AccurateRipLookup.h"
#include "rip/AccurateRipMatch.h"
#include "rip/ReadMode.h"

// The verification's parts of import.log: the header's lines, the fields of a track's line and
// the summary.
namespace cdimport {

// "accurate:N", "mismatch", "absent", "unreachable", "unreadable" (an answer that is not the
// disc's file: a track no whole chunk of it has), or "off" when no server is configured.
std::string ArStatus(rip::AccurateRipLookup::Status lookup, const rip::TrackVerdict& verdict);

// "arv1 XXXXXXXX  arv2 XXXXXXXX  ar STATUS", then "  suspicious N" in secure mode.
std::string ArFields(const TrackVerification& track);

// "accuraterip  <id1>-<id2>-<cddb>  tracks N", "database  <url>" (or "(none)"),
// "read offset  +N", "mode  smart|secure|burst".
std::vector<std::string> ArHeaderLines(
    const rip::AccurateRipIds& ids, const std::string& url, std::int32_t offset, rip::ReadMode mode);

// "accurate  A of N tracks", "unreadable  U of N tracks: ..." when U > 0, and for each track that another
// read offset would match "track nn  read offset +M would match the database".
std::vector<std::string> ArSummaryLines(const std::vector<std::pair<int, TrackVerification>>& tracks);

// Smart mode's lines: "read twice  02 05" (read once, not confirmed, read again securely) and
// "read securely  03" (no entry could confirm it: read securely at once), "none" when empty.
std::vector<std::string> SmartReadLines(
    const std::vector<int>& readTwice, const std::vector<int>& readSecurely);

} // namespace cdimport
