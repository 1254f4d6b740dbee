#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AlbumTrack.h"
#include "platform/cdrom/CueSheet.h"

// A cue sheet read as an album: one track per audio TRACK, each from its INDEX 01 to the next
// track's INDEX 01 in the same file, or to the end of its file. The sheet is read by the same
// reader and rules as a disc image's (character sets, FILE names in other spellings); its FILE
// entries are sound files of any kind the player decodes, whatever type word the sheet gives.
// Data tracks give no row; PREGAP and POSTGAP are silence no file holds, and are not played.
//
// Threads: any thread; nothing is kept between calls.
struct AlbumSheet {
    // What is known of a FILE of the sheet once it is found and opened.
    struct FileFacts {
        std::string path;
        std::uint64_t frames = 0;
        std::uint32_t rate = 0;
    };

    std::string sheetPath; // the .cue file, or the FLAC file that carries its sheet
    std::string title; // the sheet's TITLE
    std::string performer; // the sheet's PERFORMER
    std::vector<AlbumTrack> tracks;

    // Reads the .cue at `cuePath` and opens every file it names. Nothing, with error
    // "<sheet>:<line>: <what is wrong>", for a sheet that cannot be read, a FILE that is missing or
    // cannot be played, a track that starts past the end of its file, an INDEX that goes back.
    static std::optional<AlbumSheet> Read(const std::string& cuePath, std::string& error);
    // The album that the FLAC file at `path` carries in a CUESHEET comment or, without one, a
    // CUESHEET block. Nothing with error empty when it carries neither, or is no FLAC file.
    static std::optional<AlbumSheet> ReadEmbedded(const std::string& path, std::string& error);
    // Lays a parsed sheet over its files (one FileFacts per FILE, in order).
    static std::optional<AlbumSheet> Lay(const platform::CueSheet& sheet, std::string_view sheetName,
        std::span<const FileFacts> files, std::string& error);
};
