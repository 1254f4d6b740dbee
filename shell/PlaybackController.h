#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/CommandIds.h"
#include "shell/PlayerState.h"

namespace shell {

class PlaybackFrame;
class PlaybackObserver;
class PlaybackPlayer;
class PlaylistRows;

// Why a transport command did nothing.
enum class CommandRefusal {
    None, // it was carried out
    Importing, // a CD import owns the player and the list
    NotNow, // the command is disabled in this state (Pause while stopped, a seek while stopped)
};

// The reason in words, for a remote control's error reply; empty for None.
std::string_view RefusalText(CommandRefusal refusal);

// The player state, the current row (the cursor), seeking and gapless queueing: what 再生,
// 一時停止, 停止, the row commands, the seek bar and the engine's end notices do. The menu, the tool
// bar, the keys and any other remote control all go through Carry() or the named commands, which
// refuse what the menu has disabled in the current state; the handlers below them (Play, Pause,
// ...) are what a command does once it is allowed.
//
// The controller owns no widget: it reads and marks rows through PlaylistRows, drives the player
// through PlaybackPlayer and tells the window through PlaybackFrame.
//
// Threads: GUI thread only, except State() and CurrentRow(), which any thread may read (the
// import job sets the state from its calls onto the GUI thread).
class PlaybackController {
public:
    PlaybackController(PlaybackPlayer& player, PlaylistRows& rows, PlaybackFrame& frame);
    PlaybackController(const PlaybackController&) = delete;
    PlaybackController& operator=(const PlaybackController&) = delete;

    // --- Commands, as the menu carries them out: nothing, and why, when the menu has them disabled.
    CommandRefusal Carry(CommandId id);
    CommandRefusal Refusal(CommandId id) const;
    // Space: pauses while playing, plays otherwise.
    CommandRefusal PlayPause();
    // A seek to a place (the seek bar, a remote control's position): only while playing or paused.
    CommandRefusal SeekCommand(std::uint32_t ms);

    // A remote control that follows the state, the current row and seeks (nullptr: none).
    void SetObserver(PlaybackObserver* observer) { m_observer = observer; }

    // --- Reading.
    PlayerState State() const { return m_state.load(); }
    int CurrentRow() const { return m_current.load(); }
    std::uint32_t PositionMs() const;
    std::uint32_t LengthMs() const;
    // The storage of the state and the cursor, which the frame shows under its own names.
    std::atomic<PlayerState>& StateValue() { return m_state; }
    std::atomic<int>& CurrentValue() { return m_current; }

    // --- Handlers (no enabling check).
    // Sets the state; the window's commands follow it. The player is not touched.
    void SetState(PlayerState state);
    // Plays on from a pause, or plays from the current row on.
    void Play();
    // Playing: pauses. Paused: plays on.
    void Pause();
    // During an import: asks the job to stop. Otherwise stops and opens the current row again, so
    // that the next Play starts it from its beginning.
    void Stop();
    // Stops the sound and sets Stopped, leaving the current row open: what replacing the list does.
    void StopPlayback();
    // Plays `row` from its start, whatever plays or pauses now; nothing for a row out of range or
    // during an import.
    void PlayRow(int row);
    // The previous (-1) or next (+1) row plays; nothing past either end.
    void PlayAdjacent(int step);
    void PlaySelected();
    // Moves the play position of the item playing or paused; a pause stays a pause.
    void SeekTo(std::uint32_t ms);
    void SeekBy(std::int64_t deltaMs);

    // --- The playlist and the engine's notices.
    // Makes `row` current, highlights it and opens it; the state stays.
    void SelectItem(int row);
    // The row after the current one becomes current and is opened.
    void AdvanceItem();
    // Opens the current row (nothing open when it cannot be).
    void OpenCurrentItem();
    // Plays from the current row on, when the list has rows.
    void StartPlayback();
    // The engine's end notice for Start number `playNumber`: `nextPlays` when the queued row is
    // being heard now, else the source has ended and the next row plays (after the last: row 0,
    // Stopped).
    void SourceEnded(bool nextPlays, std::uint32_t playNumber);
    // The status bar's pane shows the play position while Playing or Paused.
    void UpdatePlayProgress();

private:
    void SelectRow(int row);
    // Plays from `row` on: each row that cannot be opened (or, when `opened`, the open first one)
    // or whose format the output refuses is named on the status line and stderr and skipped.
    // When none plays: Stopped on row 0, without looping.
    void PlayFrom(int row, bool opened);
    bool StartRow(int row, bool opened);
    void ReportUnplayable(int row, const std::string& path, const char* reason);
    // The first output that fails to open is told in a box; the next only after one opened again.
    void ReportOutputFailure();
    // Opens the row after the current one behind it, so that it follows without a gap.
    void QueueFollowingRow();
    // After the last row: row 0 selected and open, Stopped.
    void EndOfList();
    void TellChanged();

    PlaybackPlayer& m_player;
    PlaylistRows& m_rows;
    PlaybackFrame& m_frame;
    PlaybackObserver* m_observer = nullptr;
    std::atomic<PlayerState> m_state {PlayerState::Stopped};
    std::atomic<int> m_current {0};
    bool m_outputFailureTold = false;
};

} // namespace shell
