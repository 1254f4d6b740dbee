#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cdaudio/TitleTable.h"

namespace cdaudio {

// Everything a title source knows of a disc, in UTF-8: the title table (per-track performers in
// its performer row) and what has no row in it. What the next sources add (the disc's number in a
// set, the database's ids) belongs here too.
struct TitleEntry {
    TitleTable titles;
    std::string year; // the year of release; empty when the source does not know it
};

// One possible entry for a disc, as a title source offers it. Reading it may cost a request, so a
// choice among several is made on the labels first.
struct TitleCandidate {
    std::string label; // one line of UTF-8, what a choice among candidates shows
    std::string origin; // for stderr and the import log: the source and the entry
    std::function<std::optional<TitleEntry>()> read; // nothing when the entry cannot be read
};

} // namespace cdaudio
