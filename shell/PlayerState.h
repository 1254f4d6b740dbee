#pragma once

#include <cstdint>

// The player's state, held by the main frame and changed only through CMainFrame::SetPlayerState,
// which also enables the commands that belong to it. The numbers are those the program had on the old
// platform.
enum class PlayerState : std::int32_t {
    Stopped = 1,
    Playing = 2,
    Paused = 3,
    Importing = 4,
};
