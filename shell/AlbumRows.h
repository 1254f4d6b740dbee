#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/PlaylistRow.h"

namespace shell {

// A cue sheet's name: the rows of the album it describes are listed in its place.
bool IsCueSheetName(std::string_view path);

// The rows that a file named by the user stands for: the tracks of an album sheet (a .cue file,
// or a FLAC file that carries its sheet), in the sheet's order, each a range of its sound file
// under the sheet's title ("トラック n" without one); any other file is one row of its own. Nothing,
// with the reason ("<sheet>:<line>: ...", also said on stderr), for a .cue that cannot be used; a
// FLAC file whose own sheet cannot be used is one row, the reason said on stderr only.
// With FlacSheet::Later a FLAC file is one row without being read: the view's reader looks for its
// sheet.
enum class FlacSheet { Now, Later };
std::optional<std::vector<PlaylistRow>> RowsOfFile(
    const std::string& path, std::string& problem, FlacSheet flacSheet = FlacSheet::Now);

// The rows of the album sheet `path`, as RowsOfFile gives them; for a FLAC file without a sheet,
// nothing with `problem` empty. Any thread.
std::optional<std::vector<PlaylistRow>> AlbumRows(const std::string& path, std::string& problem);

// "performer - title" of the album a row is a track of (its title alone without a performer);
// empty for a row of no album.
std::string AlbumWindowTitle(const PlaylistRow& row);

} // namespace shell
