/*
 * Turns a path into playlist rows. AlbumRows reads a sheet, from a .cue file or from inside a FLAC
 * file, and RowOf makes one row of each track. RowsOfFile adds the fallback to a single FileRow,
 * so it gives nothing only for a .cue with a reason in `problem`. Both clear `problem` on entry,
 * since an empty one tells a file without a sheet from a sheet that failed.
 */
#include "shell/AlbumRows.h"

#include <cstdio>

#include "cdimport/ImportTexts.h"
#include "engine/AlbumSheet.h"
#include "platform/path/Path.h"
#include "shell/SoundFileList.h"

namespace shell {
namespace {

// The case is ignored. Sizes are compared first because StrCmpNI looks at no more than
// `extension.size()` characters: ".cuex" would otherwise pass for ".cue".
bool HasExtension(std::string_view path, std::string_view extension)
{
    const std::string_view found = platform::PathFindExtension(path);
    return found.size() == extension.size() && platform::StrCmpNI(found, extension, extension.size()) == 0;
}

PlaylistRow RowOf(const AlbumSheet& album, const AlbumTrack& track)
{
    PlaylistRow row;
    row.title = track.title.empty()
        ? std::string(cdimport::kUnknownTrack) + " " + std::to_string(track.number)
        : track.title;
    row.performer = track.performer;
    row.fileName = std::string(platform::PathFindFileName(track.path));
    row.path = track.path;
    row.lengthMs = track.lengthMs;
    row.tags = track.tags;
    // Rows of one sound file share its path; the frame range tells them apart.
    row.startFrame = track.range.start;
    row.endFrame = track.range.end;
    row.cueSheet = album.sheetPath;
    row.cueTrack = track.number;
    return row;
}

// The name must match in case too, and the first match wins. The pointer leads into `row`, so it
// must not outlive it.
const std::string* TagValue(const PlaylistRow& row, std::string_view name)
{
    for (const auto& [tag, value] : row.tags) {
        if (tag == name)
            return &value;
    }
    return nullptr;
}

} // namespace

bool IsCueSheetName(std::string_view path)
{
    return HasExtension(path, ".cue");
}

std::optional<std::vector<PlaylistRow>> AlbumRows(const std::string& path, std::string& problem)
{
    problem.clear();
    const bool cue = IsCueSheetName(path);
    if (!cue && !HasExtension(path, ".flac"))
        return std::nullopt;
    const std::optional<AlbumSheet> album
        = cue ? AlbumSheet::Read(path, problem) : AlbumSheet::ReadEmbedded(path, problem);
    if (!album) {
        if (!problem.empty())
            std::fprintf(stderr, "tolvane: cue sheet: %s\n", problem.c_str());
        return std::nullopt;
    }
    std::vector<PlaylistRow> rows;
    rows.reserve(album->tracks.size());
    for (const AlbumTrack& track : album->tracks)
        rows.push_back(RowOf(*album, track));
    return rows;
}

std::optional<std::vector<PlaylistRow>> RowsOfFile(
    const std::string& path, std::string& problem, FlacSheet flacSheet)
{
    problem.clear();
    // Later spares a .cue nothing: it is still read here.
    if (flacSheet == FlacSheet::Later && !IsCueSheetName(path))
        return std::vector<PlaylistRow> {FileRow(path)};
    if (auto rows = AlbumRows(path, problem))
        return rows;
    if (!problem.empty() && IsCueSheetName(path))
        return std::nullopt;
    // A FLAC file whose own sheet cannot be used still plays as one row (stderr said why).
    problem.clear();
    return std::vector<PlaylistRow> {FileRow(path)};
}

std::string AlbumWindowTitle(const PlaylistRow& row)
{
    if (row.cueTrack == 0)
        return {};
    const std::string* album = TagValue(row, "ALBUM");
    const std::string* performer = TagValue(row, "ALBUMARTIST");
    // Without an ALBUM tag the performer stands alone; with neither tag the title is empty, as for
    // a row of no album.
    if (!album)
        return performer ? *performer : std::string();
    return performer ? *performer + " - " + *album : *album;
}

} // namespace shell
