#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The kinds of sound file the player lists: the open dialog's filter and what a folder gives.
inline constexpr std::array<std::string_view, 5> kSoundPatterns {
    "*.wav", "*.flac", "*.ogg", "*.opus", "*.mp3"};

// The files that paths named by the user stand for, in order: a folder gives the sound files
// directly inside it (by the patterns above, in any case) in name order, anything else stands for
// itself.
std::vector<std::string> ExpandSoundFiles(const std::vector<std::string>& paths);

// "mm:ss" of a length in milliseconds (minutes past the hour too), or empty for 0.
std::string LengthText(std::uint32_t ms);

} // namespace shell
