/*
 * Finds the kernel's CD drives by reading its text status file and turning the names on the "drive
 * name:" line into /dev paths. Parsing is separate from reading, so the parser works on any text
 * it is given.
 */
#include "platform/cdrom/KernelDrives.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform {

std::vector<std::string> ParseCdromInfo(std::string_view info)
{
    std::vector<std::string> drives;
    constexpr std::string_view kKey = "drive name:";
    std::size_t start = 0;
    while (start < info.size()) {
        std::size_t end = info.find('\n', start);
        // A last line without a newline is still parsed: end becomes the size, and start = end + 1
        // then ends the loop.
        if (end == std::string_view::npos) {
            end = info.size();
        }
        const std::string_view line = info.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(kKey)) {
            continue;
        }
        // Extraction skips any run of tabs and spaces, so "drive name:\t\tsr1\tsr0" gives sr1 and
        // sr0, and after the reversal /dev/sr0 and /dev/sr1.
        std::istringstream words {std::string(line.substr(kKey.size()))};
        for (std::string name; words >> name;) {
            // Names are plain device names; anything with a path separator is not one.
            if (name.find('/') == std::string::npos && name != "." && name != "..") {
                drives.push_back("/dev/" + name);
            }
        }
        // The kernel lists the most recently registered drive first.
        std::reverse(drives.begin(), drives.end());
        break;
    }
    return drives;
}

std::vector<std::string> KernelCdDrives()
{
    std::ifstream in("/proc/sys/dev/cdrom/info");
    if (!in) {
        return {};
    }
    const std::string info {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseCdromInfo(info);
}

} // namespace platform
