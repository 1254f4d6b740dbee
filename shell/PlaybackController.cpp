#include "shell/PlaybackController.h"

#include <algorithm>
#include <cstdio>

#include "shell/CommandEnabling.h"
#include "shell/PlaybackFrame.h"
#include "shell/PlaybackObserver.h"
#include "shell/PlaybackPlayer.h"
#include "shell/PlaylistRows.h"

namespace shell {
namespace {

// ← and → move the play position by this much.
constexpr std::int64_t kSeekStepMs = 5000;

bool IsSounding(PlayerState state)
{
    return state == PlayerState::Playing || state == PlayerState::Paused;
}

} // namespace

std::string_view RefusalText(CommandRefusal refusal)
{
    switch (refusal) {
    case CommandRefusal::Importing:
        return "a CD import is running: the player and the playlist are the import's until it ends";
    case CommandRefusal::NotNow:
        return "the command is disabled in the player's present state";
    case CommandRefusal::None:
        break;
    }
    return {};
}

PlaybackController::PlaybackController(PlaybackPlayer& player, PlaylistRows& rows, PlaybackFrame& frame)
    : m_player(player)
    , m_rows(rows)
    , m_frame(frame)
{
}

// --- Commands.

CommandRefusal PlaybackController::Refusal(CommandId id) const
{
    const PlayerState state = State();
    if (IsCommandEnabled(state, id))
        return CommandRefusal::None;
    return state == PlayerState::Importing ? CommandRefusal::Importing : CommandRefusal::NotNow;
}

CommandRefusal PlaybackController::Carry(CommandId id)
{
    const CommandRefusal refusal = Refusal(id);
    if (refusal != CommandRefusal::None)
        return refusal;
    switch (id) {
    case ID_PLAY:
        Play();
        break;
    case ID_PAUSE:
        Pause();
        break;
    case ID_STOP:
        Stop();
        break;
    case ID_PREV_ITEM:
        PlayAdjacent(-1);
        break;
    case ID_NEXT_ITEM:
        PlayAdjacent(1);
        break;
    case ID_SEEK_BACK:
        SeekBy(-kSeekStepMs);
        break;
    case ID_SEEK_FORWARD:
        SeekBy(kSeekStepMs);
        break;
    case ID_PLAY_SELECTED:
        PlaySelected();
        break;
    default:
        // Not a transport command: the frame carries it out.
        return CommandRefusal::NotNow;
    }
    return CommandRefusal::None;
}

CommandRefusal PlaybackController::PlayPause()
{
    return Carry(State() == PlayerState::Playing ? ID_PAUSE : ID_PLAY);
}

CommandRefusal PlaybackController::SeekCommand(std::uint32_t ms)
{
    // The seek bar takes clicks exactly when the seek commands are enabled.
    const CommandRefusal refusal = Refusal(ID_SEEK_FORWARD);
    if (refusal == CommandRefusal::None)
        SeekTo(ms);
    return refusal;
}

std::uint32_t PlaybackController::PositionMs() const
{
    return m_player.PositionMs();
}

std::uint32_t PlaybackController::LengthMs() const
{
    return m_player.LengthMs();
}

// --- Handlers.

void PlaybackController::SetState(PlayerState state)
{
    m_state.store(state);
    m_frame.StateChanged(state);
    TellChanged();
}

void PlaybackController::Play()
{
    // A seek while paused closed the halted device: playing on starts it afresh.
    if (State() == PlayerState::Paused && m_player.HasOutput()) {
        // Resume the halted device where it stopped: what was queued at the pause is still heard.
        SetState(PlayerState::Playing);
        m_player.TogglePause();
        return;
    }
    // An empty list plays nothing (an empty path is no CD track).
    if (m_rows.Count() <= 0)
        return;
    PlayFrom(CurrentRow(), m_player.IsOpen());
}

void PlaybackController::Pause()
{
    switch (State()) {
    case PlayerState::Playing:
        SetState(PlayerState::Paused);
        m_player.TogglePause();
        break;
    case PlayerState::Paused:
        Play();
        break;
    default:
        break;
    }
}

void PlaybackController::Stop()
{
    // The player is the import's while it runs: Stop only asks the job to end, and the job shows
    // what it wrote.
    if (State() == PlayerState::Importing) {
        m_frame.StopImport();
        return;
    }
    StopPlayback();
    OpenCurrentItem();
}

void PlaybackController::StopPlayback()
{
    SetState(PlayerState::Stopped);
    m_player.Stop();
    m_player.ClearQueued();
}

void PlaybackController::PlayRow(int row)
{
    if (State() == PlayerState::Importing || row < 0 || row >= m_rows.Count())
        return;
    // What plays or pauses ends here; opening the row then starts it from its beginning.
    m_player.Stop();
    SelectItem(row);
    StartPlayback();
}

void PlaybackController::PlayAdjacent(int step)
{
    PlayRow(CurrentRow() + step);
}

void PlaybackController::PlaySelected()
{
    PlayRow(m_rows.Selected());
}

void PlaybackController::SeekTo(std::uint32_t ms)
{
    const PlayerState state = State();
    if (!IsSounding(state))
        return;
    // The output goes first, so that no refill moves the position past the new one; what was
    // queued at the old place is not heard. A pause stays a pause: Play starts afresh from here.
    m_player.Stop();
    m_player.SeekMs(ms);
    if (state == PlayerState::Playing)
        m_player.Start();
    UpdatePlayProgress();
    m_frame.RedrawSpectrum();
    // The place sought, not the read position, which is ahead by what was queued from there.
    if (m_observer)
        m_observer->Seeked(std::min(ms, m_player.LengthMs()));
}

void PlaybackController::SeekBy(std::int64_t deltaMs)
{
    const std::int64_t target = std::int64_t {m_player.PositionMs()} + deltaMs;
    SeekTo(static_cast<std::uint32_t>(std::clamp<std::int64_t>(target, 0, m_player.LengthMs())));
}

// --- The playlist and the engine's notices.

void PlaybackController::SelectItem(int row)
{
    SelectRow(row);
    OpenCurrentItem();
}

void PlaybackController::AdvanceItem()
{
    if (CurrentRow() < m_rows.Count())
        m_current.store(CurrentRow() + 1);
    m_rows.Highlight(CurrentRow());
    OpenCurrentItem();
    TellChanged();
}

void PlaybackController::OpenCurrentItem()
{
    const std::string path = m_rows.Path(CurrentRow());
    // A row that cannot be opened leaves nothing open; Play then names it and moves on.
    if (path.empty())
        m_player.CloseFile();
    else if (!m_player.Open(path, m_rows.Range(CurrentRow())))
        std::fprintf(stderr, "tolvane: player: \"%s\" could not be opened for playing\n", path.c_str());
}

void PlaybackController::StartPlayback()
{
    if (m_rows.Count() > 0)
        PlayFrom(CurrentRow(), m_player.IsOpen());
}

void PlaybackController::SourceEnded(bool nextPlays, std::uint32_t playNumber)
{
    // An end posted just before Pause, Stop or the start of another row arrives after it: the
    // user's command wins, and the list neither advances nor starts again.
    if (State() != PlayerState::Playing || playNumber != m_player.PlayNumber())
        return;
    const int next = CurrentRow() + 1;
    // The engine told stderr what it could not decode; the window names the row.
    if (m_player.TakePartlyPlayed(nextPlays))
        m_frame.ShowPartlyPlayed(m_rows.Name(next - 1));
    if (nextPlays) {
        // The queued row is being heard now: the highlight follows, and the row after it queues.
        if (next < m_rows.Count())
            SelectRow(next);
        QueueFollowingRow();
        return;
    }
    if (next < m_rows.Count())
        PlayFrom(next, false);
    else
        EndOfList();
}

void PlaybackController::UpdatePlayProgress()
{
    if (IsSounding(State()))
        m_frame.ShowPlayPosition(m_player.PositionMs(), m_player.LengthMs());
}

// --- Rows.

void PlaybackController::SelectRow(int row)
{
    m_current.store(row);
    m_rows.Highlight(row);
    TellChanged();
}

void PlaybackController::PlayFrom(int row, bool opened)
{
    for (int r = std::max(row, 0); r < m_rows.Count(); ++r) {
        SelectRow(r);
        if (StartRow(r, opened && r == row)) {
            SetState(PlayerState::Playing);
            QueueFollowingRow();
            return;
        }
    }
    EndOfList();
}

bool PlaybackController::StartRow(int row, bool opened)
{
    const std::string path = m_rows.Path(row);
    if (!opened && (path.empty() || !m_player.Open(path, m_rows.Range(row)))) {
        ReportUnplayable(row, path, "it cannot be opened");
        return false;
    }
    if (!m_player.Start()) {
        ReportUnplayable(row, path, "the sound output cannot play it");
        ReportOutputFailure();
        return false;
    }
    // An output that works again: its next failure is news.
    m_outputFailureTold = false;
    return true;
}

void PlaybackController::ReportOutputFailure()
{
    const std::optional<platform::WaveOutOpenError> error = m_player.OutputError();
    if (!error || m_outputFailureTold)
        return;
    m_outputFailureTold = true;
    m_frame.ShowOutputFailure(*error);
}

void PlaybackController::ReportUnplayable(int row, const std::string& path, const char* reason)
{
    const std::string name = m_rows.Name(row);
    std::fprintf(stderr, "tolvane: player: skipping row %d \"%s\" (%s): %s\n", row + 1, name.c_str(),
        path.c_str(), reason);
    m_frame.ShowUnplayable(name);
}

void PlaybackController::QueueFollowingRow()
{
    const int next = CurrentRow() + 1;
    if (next >= m_rows.Count()) {
        m_player.ClearQueued();
        return;
    }
    // A row that cannot follow without a gap starts on a fresh device when its turn comes.
    const std::string path = m_rows.Path(next);
    if (path.empty() || !m_player.QueueNext(path, m_rows.Range(next)))
        m_player.ClearQueued();
}

void PlaybackController::EndOfList()
{
    // The list does not repeat: back to row 0, stopped.
    SelectItem(0);
    SetState(PlayerState::Stopped);
    m_player.Stop();
    m_player.ClearQueued();
}

void PlaybackController::TellChanged()
{
    if (m_observer)
        m_observer->PlaybackChanged();
}

} // namespace shell
