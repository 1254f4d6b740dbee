#pragma once

#include <span>
#include <string>
#include <vector>

namespace cdimport {

// The sound files an import writes (WAV and FLAC, by their extension in any case) that are in
// `folder` but not among `written`: those of an earlier import of the disc in another format or
// under other titles, which the import leaves as they are. Plain files only, in name order; none
// when the folder cannot be read.
std::vector<std::string> EarlierImportFiles(const std::string& folder, std::span<const std::string> written);

} // namespace cdimport
