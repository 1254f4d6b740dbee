#pragma once

#include <cstdint>

namespace shell {

// The pictures of the tool bar: one per command that has a button, and the overflow button's
// chevrons, pointing right (tool bar at the top or bottom) or down (tool bar at a side).
enum class ToolBarPicture : std::uint8_t { None, Open, Play, Pause, Stop, CdImport, About, More, MoreDown };

} // namespace shell
