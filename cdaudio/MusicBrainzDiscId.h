#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cdaudio/DiscToc.h"

namespace cdaudio {

// The table of contents as the music database counts it: absolute addresses (the 150-sector
// lead-in included) of each track from the disc's first through the last audio track, and the
// lead-out after that last audio track, so that the data session of an enhanced CD is left out.
struct MusicBrainzToc {
    int first = 0;
    int last = 0;
    std::uint32_t leadOut = 0;
    std::vector<std::uint32_t> offsets; // tracks first..last
};

// Nothing for a disc without audio tracks or with numbers the database cannot hold (above 99).
std::optional<MusicBrainzToc> MusicBrainzTocOf(const DiscToc& toc);

// The database's disc id (28 characters of base64 with "._-"), computed by libdiscid; empty when
// the table cannot be given an id or libdiscid cannot be loaded (said on stderr).
std::string MusicBrainzDiscId(const MusicBrainzToc& toc);
std::string MusicBrainzDiscId(const DiscToc& toc);

// "first<sep>last<sep>leadout<sep>offset...": the form of the lookup's toc parameter and of the
// submission page's.
std::string MusicBrainzTocText(const MusicBrainzToc& toc, char separator);

// The page where a user adds the disc to the database:
// `serverUrl` as the settings give it, without a trailing '/'.
// "<server>/cdtoc/attach?id=<id>&tracks=<n>&toc=<first>+<last>+<leadout>+<offsets>".
std::string MusicBrainzSubmissionUrl(std::string_view serverUrl, const MusicBrainzToc& toc);

} // namespace cdaudio
