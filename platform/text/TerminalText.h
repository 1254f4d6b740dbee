#pragma once

#include <string>
#include <string_view>

namespace platform {

// Text from outside (titles, server replies, paths made from them) as it may be written to stderr:
// control characters (U+0000 to U+001F, U+007F to U+009F) become "\xNN", so the bytes cannot
// steer the terminal. Other bytes are copied.
std::string ForTerminal(std::string_view text);

} // namespace platform
