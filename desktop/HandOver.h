#pragma once

#include <string>
#include <vector>

namespace desktop {

// What a second start hands to the window that runs: its files (absolute paths, in the order
// given; none just raises the window) and the desktop's activation token, if it was given one.
struct HandOver {
    std::vector<std::string> paths;
    std::string activationToken;
};

} // namespace desktop
