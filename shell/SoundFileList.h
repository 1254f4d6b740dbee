#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/PlaylistRow.h"

namespace shell {

// The kinds of sound file the player lists: the open dialog's filter and what a folder gives.
inline constexpr std::array<std::string_view, 5> kSoundPatterns {
    "*.wav", "*.flac", "*.ogg", "*.opus", "*.mp3"};

// Why a FIFO, a device or a socket is not opened.
inline constexpr std::string_view kNotRegularFile = "not a regular file";
// The window's word for a folder named that holds no sound file.
inline constexpr std::string_view kNoSoundFiles = "このフォルダには音声ファイルがありません。";

// What paths named by the user stand for.
struct SoundFiles {
    std::vector<std::string> files; // in order, to be listed
    std::vector<std::string> refused; // named, but neither a regular file nor a folder
    std::vector<std::string> emptyFolders; // folders without a sound file
    // Album sheets that cannot be used: what is wrong, naming the sheet and its line.
    std::vector<std::string> badSheets;
};

// The files that paths named by the user stand for, in order: a folder gives the sound files
// directly inside it (by the patterns above, in any case) in name order, a regular file (or a
// name that does not exist, which fails when opened) stands for itself. A FIFO, a device or a
// socket is refused without being opened: reading it could wait for ever. Each refusal is said on
// stderr.
SoundFiles ExpandSoundFiles(const std::vector<std::string>& paths);

// Empty when `path` may be opened as a sound file or listed as a folder; else why not ("not a
// regular file", or the system's answer). Nothing is opened that could block.
std::string RefusalOf(const std::string& path);

// The row of a sound file: its name as the title until the file tells a better one.
PlaylistRow FileRow(const std::string& path);

// "mm:ss" of a length in milliseconds (minutes past the hour too), or empty for 0.
std::string LengthText(std::uint32_t ms);

} // namespace shell
