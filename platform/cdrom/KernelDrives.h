#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The kernel's CD drives, in its order, as device paths ("/dev/sr0", ...), from the text of
// /proc/sys/dev/cdrom/info ("drive name:" followed by the names, newest first).
std::vector<std::string> ParseCdromInfo(std::string_view info);

// The drives of the running kernel; empty when it has none or the file cannot be read.
std::vector<std::string> KernelCdDrives();

} // namespace platform
