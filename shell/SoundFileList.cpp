/*
 * Turns paths the user names into playlist entries. ExpandSoundFiles sorts each path by its file
 * type into files, refused paths or empty folders, looking inside folders one level deep.
 * RefusalOf makes a similar test for a single path and also tries to open it. FileRow and
 * LengthText then supply what a row shows.
 */
#include "shell/SoundFileList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/path/Path.h"
#include "platform/text/TitleText.h"

namespace shell {
namespace {

// The patterns are "*.wav" and the like, so without the star they compare directly with the
// extension: "Song.FLAC" gives ".flac" and matches. A file named just ".wav" has no extension for
// std::filesystem and does not match.
bool IsSoundName(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return !extension.empty()
        && std::any_of(kSoundPatterns.begin(), kSoundPatterns.end(),
            [&extension](std::string_view pattern) { return pattern.substr(1) == extension; });
}

// The sound files of the folder in name order; false when it has none.
bool AddFolder(const std::filesystem::path& folder, std::vector<std::string>& files)
{
    std::vector<std::string> found;
    // A folder that cannot be opened leaves the iterator at its end: the loop is skipped, the
    // reason is printed, and the folder counts as having no sound file.
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        std::error_code kind;
        // An entry whose type cannot be read counts as not regular and is skipped.
        if (entry.is_regular_file(kind) && IsSoundName(entry.path()))
            found.push_back(entry.path().string());
    }
    if (code)
        std::fprintf(stderr, "tolvane: player: listing the folder \"%s\": %s\n", folder.c_str(),
            code.message().c_str());
    // Directory order is unspecified. Only this folder's names are sorted, so the files of earlier
    // paths keep their place.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return !found.empty();
}

} // namespace

SoundFiles ExpandSoundFiles(const std::vector<std::string>& paths)
{
    SoundFiles expanded;
    for (const std::string& path : paths) {
        struct stat st { };
        // stat follows symbolic links, so a link is judged by what it points to.
        const bool exists = ::stat(path.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode)) {
            if (!AddFolder(path, expanded.files)) {
                std::fprintf(
                    stderr, "tolvane: player: the folder \"%s\" holds no sound file\n", path.c_str());
                expanded.emptyFolders.push_back(path);
            }
        } else if (exists && !S_ISREG(st.st_mode)) {
            std::fprintf(stderr, "tolvane: player: \"%s\" is %s\n", path.c_str(), kNotRegularFile.data());
            expanded.refused.push_back(path);
        } else {
            expanded.files.push_back(path);
        }
    }
    return expanded;
}

// Each strerror call comes straight after the call that failed, before anything else can change
// errno.
std::string RefusalOf(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return std::strerror(errno);
    // A folder is accepted without a trial open.
    if (S_ISDIR(st.st_mode))
        return {};
    if (!S_ISREG(st.st_mode))
        return std::string(kNotRegularFile);
    // Whether it can be read; O_NONBLOCK keeps a file swapped for a FIFO meanwhile from waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return {};
}

// The file name keeps its bytes as they are on disk; only the title is converted to UTF-8 for
// showing.
PlaylistRow FileRow(const std::string& path)
{
    PlaylistRow row;
    row.fileName = std::string(platform::PathFindFileName(path));
    row.title = platform::TitleToUtf8(row.fileName);
    row.path = path;
    return row;
}

// 3725000 ms is 3725 seconds and gives "62:05". A length of 1 to 999 ms gives "00:00", not the
// empty text. The largest value gives "71582:47", which fits the buffer.
std::string LengthText(std::uint32_t ms)
{
    if (ms == 0)
        return {};
    const std::uint32_t seconds = ms / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(seconds / 60),
        static_cast<unsigned>(seconds % 60));
    return text;
}

} // namespace shell
