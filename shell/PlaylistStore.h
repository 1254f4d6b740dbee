#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The playlist kept between runs, in an extended M3U file (UTF-8, absolute paths): "#EXTM3U", then
// "#EXTINF:<seconds>,<title>" and the path of each row, "#TOLVANE-CURRENT:<row>,<ms>" for the
// selected row and the play position in it, and "#TOLVANE-MTIME:<row>,<ns>" for the modification
// time a row's file had when its length was read: a row whose file still has it is listed without
// the file being opened, and "#TOLVANE-TRACK:<row>,<n>" for a row that is track n of the album
// sheet its path names. Other players skip the lines they do not know.
//
// The file is read only when it is a regular file of at most kMaxFileBytes; a line that cannot be
// used is named on stderr by its start only.
//
// Threads: any thread, one call at a time.
class PlaylistStore {
public:
    static constexpr std::uint64_t kMaxFileBytes = 64u << 20;

    struct Row {
        std::string path;
        std::string title;
        int seconds = -1; // -1: not known
        // The file's modification time when `seconds` was read; nothing when not known. Load
        // leaves it only on rows whose file still has it.
        std::optional<std::int64_t> modifiedNs;
        // A track of the album sheet at `path` (its TRACK number); 0 for a file of its own.
        int cueTrack = 0;
    };
    struct Contents {
        std::vector<Row> rows;
        int current = 0; // the selected row
        std::uint32_t positionMs = 0; // in the selected row
    };

    explicit PlaylistStore(std::string fileName);

    // Replaces the file atomically; false, with the reason on stderr, when it cannot be written or
    // something other than a regular file (a FIFO) stands in its place.
    // A row whose path holds a line break cannot be written as a line: it is left out, said once.
    bool Save(const Contents& contents) const;
    // The kept playlist without the rows whose file is gone (one stderr line each); empty when
    // there is no file, and when it cannot be read (said on stderr).
    Contents Load() const;

private:
    static std::string Format(const Contents& contents);
    // Relative paths are taken from `folder`.
    static Contents Parse(std::string_view text, const std::string& folder);

    std::string m_fileName;
};
