// The main frame's keys, row skipping and seeking.
#include <QAction>
#include <QMenu>
#include <algorithm>

#include "cdaudio/CDDAFile.h"
#include "platform/path/Path.h"
#include "platform/ui/Messages.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundFileList.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneDoc.h"
#include "shell/TolvaneView.h"

namespace {

constexpr std::uint32_t kPlayBufferMs = 100;

// The commands whose keys act only while the playlist or the display has the focus: elsewhere
// (the volume slider) the same keys keep their own meaning.
constexpr shell::CommandId kFocusKeyCommands[]
    = {shell::ID_PLAY, shell::ID_PAUSE, shell::ID_PREV_ITEM, shell::ID_NEXT_ITEM, shell::ID_SEEK_BACK,
        shell::ID_SEEK_FORWARD, shell::ID_PLAY_SELECTED, shell::ID_REMOVE_ITEMS};

} // namespace

void CMainFrame::CreateKeys()
{
    if (!m_view)
        return;
    m_view->setFocusPolicy(Qt::StrongFocus);
    for (const shell::CommandId id : kFocusKeyCommands) {
        QAction* action = CommandAction(id);
        action->setShortcutContext(Qt::WidgetShortcut);
        m_view->addAction(action);
        m_view->GetListCtrl().addAction(action);
    }
    CommandAction(shell::ID_FILE_ADD)->setShortcutContext(Qt::WindowShortcut);
    // The keypad's Enter plays the selected row as Return does.
    QAction* playSelected = CommandAction(shell::ID_PLAY_SELECTED);
    playSelected->setShortcuts({playSelected->shortcut(), QKeySequence(Qt::Key_Enter)});
}

void CMainFrame::PlayRow(int row)
{
    if (GetPlayerState() == PlayerState::Importing || row < 0 || row >= m_itemCount.load())
        return;
    // What plays or pauses ends here; opening the row then starts it from its beginning.
    m_player->Stop();
    SendMessage(platform::UM_SELECT_ITEM, static_cast<platform::WParam>(row), 0);
    SendMessage(platform::UM_START_PLAYBACK, 0, row);
}

void CMainFrame::PlayAdjacent(int step)
{
    PlayRow(m_currentItem.load() + step);
}

void CMainFrame::PlaySelected()
{
    if (m_view)
        PlayRow(m_view->GetListCtrl().GetFirstSelected());
}

void CMainFrame::SeekTo(std::uint32_t ms)
{
    const PlayerState state = GetPlayerState();
    if (state != PlayerState::Playing && state != PlayerState::Paused)
        return;
    // The output goes first, so that no refill moves the position past the new one; what was
    // queued at the old place is not heard. A pause stays a pause: Play starts afresh from here.
    m_player->Stop();
    m_player->SeekMs(ms);
    if (state == PlayerState::Playing)
        m_player->Start(m_player->m_sourceFormat, kPlayBufferMs);
    UpdatePlayProgress();
    if (m_view)
        m_view->RedrawSpectrum();
}

void CMainFrame::SeekBy(std::int64_t deltaMs)
{
    const std::int64_t target = std::int64_t {m_player->GetPositionMs()} + deltaMs;
    SeekTo(static_cast<std::uint32_t>(std::clamp<std::int64_t>(target, 0, m_player->GetLengthMs())));
}

void CMainFrame::UpdatePlayProgress()
{
    const PlayerState state = GetPlayerState();
    if (m_wndStatusBar && (state == PlayerState::Playing || state == PlayerState::Paused))
        m_wndStatusBar->ShowPlayPosition(m_player->GetPositionMs(), m_player->GetLengthMs());
}
