/*
 * Finds names and extensions as views into the caller's string, valid only as long as that string,
 * and compares and joins text without touching the file system.
 */
#include "platform/path/Path.h"

#include <algorithm>

namespace platform {
namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string_view PathFindFileName(std::string_view path)
{
    // The distance from the match to rend() is the index after the last separator: 3 for "D:\a.b",
    // 0 when there is none.
    const auto it = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    return path.substr(static_cast<std::size_t>(path.rend() - it));
}

std::string_view PathFindExtension(std::string_view path)
{
    const std::string_view name = PathFindFileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view {} : name.substr(dot);
}

int StrCmpNI(std::string_view a, std::string_view b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        // Past its end a string reads as 0, so a shorter one sorts before its extensions.
        const int ca = i < a.size() ? static_cast<unsigned char>(AsciiLower(a[i])) : 0;
        const int cb = i < b.size() ? static_cast<unsigned char>(AsciiLower(b[i])) : 0;
        if (ca != cb) {
            return ca - cb;
        }
        if (ca == 0) {
            return 0;
        }
    }
    return 0;
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string joined(folder);
    // An empty folder gets no '/', which would make the result absolute.
    if (!joined.empty() && joined.back() != '/') {
        joined += '/';
    }
    joined += name;
    return joined;
}

} // namespace platform
