/*
 * Finds a track by its number among the rows of an album sheet, which are read at the first
 * request and kept for later ones.
 */
#include "shell/KeptAlbums.h"

#include <algorithm>
#include <cstdio>

#include "shell/AlbumRows.h"

namespace shell {

std::optional<PlaylistRow> KeptAlbums::Track(const std::string& sheet, int number)
{
    auto found = m_sheets.find(sheet);
    if (found == m_sheets.end()) {
        std::string problem;
        // A sheet that failed is stored too, as an empty optional, so its other tracks do not read
        // it again.
        found = m_sheets.emplace(sheet, AlbumRows(sheet, problem)).first;
    }
    if (!found->second) {
        std::fprintf(stderr, "tolvane: playlist: dropping track %d of \"%s\": the sheet cannot be used\n",
            number, sheet.c_str());
        return std::nullopt;
    }
    const std::vector<PlaylistRow>& rows = *found->second;
    const auto track = std::find_if(
        rows.begin(), rows.end(), [number](const PlaylistRow& row) { return row.cueTrack == number; });
    if (track == rows.end()) {
        std::fprintf(stderr, "tolvane: playlist: dropping track %d of \"%s\": the sheet has no such track\n",
            number, sheet.c_str());
        return std::nullopt;
    }
    // A copy: the stored rows stay whole.
    return *track;
}

} // namespace shell
