#pragma once

#include <cstdint>
#include <string>

#include "platform/waveout/WaveOutOpenError.h"
#include "shell/PlayerState.h"

namespace shell {

// What the playback controller shows in the window, and the one thing it asks of the import: the
// frame implements it.
//
// Threads: GUI thread only.
class PlaybackFrame {
public:
    virtual ~PlaybackFrame() = default;

    // The state changed: the commands, the progress pane and the spectrum follow it.
    virtual void StateChanged(PlayerState state) = 0;
    // A row that cannot play was skipped: the status line names it.
    virtual void ShowUnplayable(const std::string& name) = 0;
    // The output could not be opened: a message box says what was asked and answered, once the
    // rows being tried have been.
    virtual void ShowOutputFailure(const platform::WaveOutOpenError& error) = 0;
    // A row ended early or with stretches that could not be decoded: the status line names it.
    virtual void ShowPartlyPlayed(const std::string& name) = 0;
    // The play position of the item playing or paused.
    virtual void ShowPlayPosition(std::uint32_t positionMs, std::uint32_t lengthMs) = 0;
    // The spectrum is drawn again (after a seek).
    virtual void RedrawSpectrum() = 0;
    // 停止 during an import: the job stops at its next block.
    virtual void StopImport() = 0;
};

} // namespace shell
