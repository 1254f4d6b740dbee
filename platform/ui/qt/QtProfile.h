#pragma once

#include <memory>
#include <string_view>

#include "platform/ui/Profile.h"

namespace platform {

// The profile in an INI file: $XDG_CONFIG_HOME/<organisation>/<application>.ini (QSettings).
std::unique_ptr<Profile> CreateQtProfile(std::string_view organisation, std::string_view application);

} // namespace platform
