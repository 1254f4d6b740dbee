/*
 * Turns the paths a user picked into a flat list of files and formats lengths for display. Folders
 * are expanded one level deep and filtered by extension; other paths pass through unchecked.
 */
#include "shell/SoundFileList.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace shell {
namespace {

bool IsSoundName(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // Only ASCII letters are folded, whatever the locale, so "A.WAV" gives ".wav". That equals
    // "*.wav" without its star; the patterns must therefore stay lower case.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return !extension.empty()
        && std::any_of(kSoundPatterns.begin(), kSoundPatterns.end(),
            [&extension](std::string_view pattern) { return pattern.substr(1) == extension; });
}

void AddFolder(const std::filesystem::path& folder, std::vector<std::string>& files)
{
    std::vector<std::string> found;
    std::error_code code;
    // A folder that cannot be opened gives an end iterator: nothing is added and the error is
    // printed below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        std::error_code kind;
        if (entry.is_regular_file(kind) && IsSoundName(entry.path()))
            found.push_back(entry.path().string());
    }
    if (code)
        std::fprintf(stderr, "tolvane: player: listing the folder \"%s\": %s\n", folder.c_str(),
            code.message().c_str());
    // Sorts this folder's files alone, keeping the order of the user's paths. Comparison is by
    // character code: "10.wav" precedes "2.wav".
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
}

} // namespace

std::vector<std::string> ExpandSoundFiles(const std::vector<std::string>& paths)
{
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code code;
        if (std::filesystem::is_directory(path, code))
            AddFolder(path, files);
        else
            files.push_back(path);
    }
    return files;
}

std::string LengthText(std::uint32_t ms)
{
    if (ms == 0)
        return {};
    // Fractions are dropped: 225999 ms gives 225 s and "03:45". The largest input gives
    // "71582:47", which fits the buffer.
    const std::uint32_t seconds = ms / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(seconds / 60),
        static_cast<unsigned>(seconds % 60));
    return text;
}

} // namespace shell
