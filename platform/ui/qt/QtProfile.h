#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Profile.h"

namespace platform {

// Where a profile lives: $XDG_CONFIG_HOME/<organisation>/<application>.ini (QSettings' INI form).
struct QtProfilePlace {
    std::string_view organisation;
    std::string_view application;
};

// The profile in its INI file. A file that cannot be read is not fatal: every value then gives
// its fallback, and stderr names the file; one that is not a regular file (a FIFO) is not even
// opened, and the run keeps its values in memory. Writes go through QSettings, which replaces the
// file atomically, once per turn of the GUI thread's event loop (one user action) and at the end.
std::unique_ptr<Profile> CreateQtProfile(std::string_view organisation, std::string_view application);

// Copies every value of the profile at `from` to a new profile at `to`, once: only when `to` has
// no file yet and `from` has one. The old file is left as it is. True when something was copied.
bool CarryOverQtProfile(QtProfilePlace from, QtProfilePlace to);

// The full path of the profile's file.
std::string QtProfileFileName(QtProfilePlace place);

} // namespace platform
