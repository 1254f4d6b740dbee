#pragma once

#include <cstdint>

// Message numbers exchanged between the program's windows, the engine and the import job. The
// numbers are the old platform's (WM_USER-based user messages and the multimedia MM_WOM_DONE), kept so
// that every part names a message the same way.
namespace platform {

using MessageId = std::uint32_t;

inline constexpr MessageId kWmUser = 0x0400;

// Posted by the engine after every returned buffer: wparam = device, lparam = the returned header.
inline constexpr MessageId MM_WOM_DONE = 0x03BD;

inline constexpr MessageId UM_SELECT_ITEM = kWmUser + 1; // 1025
inline constexpr MessageId UM_START_PLAYBACK = kWmUser + 2; // 1026
inline constexpr MessageId UM_PICK_ITEM = kWmUser + 4; // 1028
inline constexpr MessageId UM_SOURCE_END = kWmUser + 6; // 1030
inline constexpr MessageId UM_SET_PROGRESS = kWmUser + 10; // 1034
inline constexpr MessageId UM_CLEAR_SPECTRUM = kWmUser + 20; // 1044

} // namespace platform
