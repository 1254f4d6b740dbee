#pragma once

#include <string>
#include <vector>

#include "shell/PlaybackController.h"

class PlaylistModel;

namespace shell {

class PlaybackObserver;

// The player window as a desktop remote control (and a second start handing over its files)
// sees it: the playback controller, the playlist, the volume and the window itself. The frame
// implements it.
//
// Threads: GUI thread only.
class RemoteWindow {
public:
    // Full volume as a level: 0 is silent.
    static constexpr int kVolumeMax = 0xFFFF;

    virtual ~RemoteWindow() = default;

    virtual PlaybackController& Playback() = 0;
    virtual const PlaylistModel& Playlist() const = 0;
    // The level of the volume slider, 0 .. kVolumeMax; setting it moves the slider.
    virtual int VolumeLevel() const = 0;
    virtual void SetVolumeLevel(int level) = 0;
    // Brings the window to the front; `activationToken` is what the desktop gave the starter, if
    // anything.
    virtual void Raise(const std::string& activationToken) = 0;
    // Closes the window as its close button does: the run ends and the playlist is kept.
    virtual void Quit() = 0;
    // Absolute paths added to the playlist as files dropped on the window are; the first plays
    // when nothing plays. Refused during an import.
    virtual CommandRefusal OpenFiles(const std::vector<std::string>& paths) = 0;
    // The one observer of the controller's and the volume's changes (nullptr: none).
    virtual void SetObserver(PlaybackObserver* observer) = 0;
};

} // namespace shell
