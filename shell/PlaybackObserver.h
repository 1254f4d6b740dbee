#pragma once

#include <cstdint>

namespace shell {

// What a remote control watches of the player, told after the change has been made.
//
// Threads: GUI thread only.
class PlaybackObserver {
public:
    virtual ~PlaybackObserver() = default;

    // The state, the current row, the rows or the volume may have changed: the observer reads what
    // it shows again.
    virtual void PlaybackChanged() = 0;
    // The play position was moved (a seek), to `positionMs`.
    virtual void Seeked(std::uint32_t positionMs) = 0;
};

} // namespace shell
