#pragma once

#include <cstdint>
#include <string>

// Pieces of the cue sheets an import writes.
namespace cdimport {

// `text` in double quotes; a '"' in it becomes '”' and a line break a space, so that no text can
// end its field or add a line.
std::string CueQuoted(const std::string& text);

// The track's FLAGS line ("    FLAGS DCP PRE\n"), or nothing when it has no flag.
std::string CueFlags(bool digitalCopy, bool preEmphasis);

// A position in sectors as a sheet writes it: "mm:ss:ff", 75 frames a second.
std::string CueTime(std::uint32_t sectors);

} // namespace cdimport
