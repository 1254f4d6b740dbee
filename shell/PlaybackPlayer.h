#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/SourceRange.h"
#include "platform/waveout/WaveOutOpenError.h"

namespace shell {

// The player as the playback controller drives it: one source open at a time, started on the
// output, paused, stopped, moved, and the source that follows it queued for gapless playback.
//
// Threads: the controlling (GUI) thread only.
class PlaybackPlayer {
public:
    virtual ~PlaybackPlayer() = default;

    // Opens a file or CD track, or `range` of a file (a track of a single-file album); false when
    // it cannot be read. Closes what was open first.
    virtual bool Open(const std::string& path, SourceRange range) = 0;
    virtual void CloseFile() = 0;
    virtual bool IsOpen() const = 0;
    // Starts the open source on the output at its read position; false when the output refuses it.
    virtual bool Start() = 0;
    // Why the last Start could not open the output, when the output was asked and refused.
    virtual std::optional<platform::WaveOutOpenError> OutputError() const = 0;
    // Stops the output; the source stays open at its read position.
    virtual void Stop() = 0;
    // Halts or resumes the output where it is.
    virtual void TogglePause() = 0;
    // An output is open (halted by a pause, or playing).
    virtual bool HasOutput() const = 0;
    virtual void SeekMs(std::uint32_t ms) = 0;
    virtual std::uint32_t PositionMs() const = 0;
    virtual std::uint32_t LengthMs() const = 0;
    // Queues `path` to follow the source playing without a gap; false when it cannot follow it so
    // (another kind of source, another format), and then it starts afresh when its turn comes.
    virtual bool QueueNext(const std::string& path, SourceRange range) = 0;
    virtual void ClearQueued() = 0;
    // The number of the last Start, which the end notices carry.
    virtual std::uint32_t PlayNumber() const = 0;
    // Whether the item whose end was just told (`movedOn`: the queued one plays now) could not be
    // played whole; asked once per end notice.
    virtual bool TakePartlyPlayed(bool movedOn) = 0;
};

} // namespace shell
