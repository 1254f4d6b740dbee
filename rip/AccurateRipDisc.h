#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cdaudio/DiscToc.h"

// The identifiers under which the checksum database keeps a disc, and where its file lies.
namespace rip {

struct AccurateRipIds {
    std::uint32_t id1 = 0;
    std::uint32_t id2 = 0;
    std::uint32_t cddb = 0;
    std::uint32_t audioTracks = 0;

    bool operator==(const AccurateRipIds&) const = default;
};

inline constexpr std::string_view kDefaultAccurateRipUrl = "http://www.accuraterip.com/accuraterip";

// Ids of a disc from all its tracks and its real lead-out (on a disc with a data session after the
// audio, the end of that session), in logical sectors. id1 and id2 count the audio tracks only; the
// CDDB id counts every track.
AccurateRipIds AccurateRipIdsOf(const cdaudio::DiscToc& toc);

// "<c1>/<c2>/<c3>/dBAR-<nnn>-<id1>-<id2>-<cddb>.bin": c1..c3 the last three hex digits of id1, last
// first; ids as eight lower-case hex digits, nnn the number of audio tracks.
std::string DbarPath(const AccurateRipIds& ids);

// The file's URL below `serverUrl` (a trailing '/' of the server URL is not doubled).
std::string DbarUrl(std::string_view serverUrl, const AccurateRipIds& ids);

} // namespace rip
