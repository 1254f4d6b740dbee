#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cdaudio {

// The title table of a disc, in UTF-8: row r holds CD-Text pack type 0x80 + r, index 0 the disc
// and index i track i (the layout of CDDAFile::m_titles).
using TitleTable = std::vector<std::vector<std::string>>;

// One possible set of titles for a disc, as a title source offers it. Reading it may cost a
// request, so a choice among several is made on the labels first.
struct TitleCandidate {
    std::string label; // one line of UTF-8, what a choice among candidates shows
    std::string origin; // for stderr and the import log: the source and the entry
    std::function<std::optional<TitleTable>()> read; // nothing when the titles cannot be read
};

} // namespace cdaudio
