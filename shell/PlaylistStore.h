#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The playlist kept between runs, in an extended M3U file (UTF-8, absolute paths): "#EXTM3U", then
// "#EXTINF:<seconds>,<title>" and the path of each row, and "#TOLVANE-CURRENT:<row>,<ms>" for the
// selected row and the play position in it. Other players skip the line they do not know.
//
// Threads: any thread, one call at a time.
class PlaylistStore {
public:
    struct Row {
        std::string path;
        std::string title;
        int seconds = -1; // -1: not known
    };
    struct Contents {
        std::vector<Row> rows;
        int current = 0; // the selected row
        std::uint32_t positionMs = 0; // in the selected row
    };

    explicit PlaylistStore(std::string fileName);

    // Replaces the file atomically; false, with the reason on stderr, when it cannot be written.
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
