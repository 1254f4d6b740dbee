// The main frame's playlist editing and the recent-file entries.
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <charconv>

#include "cdaudio/CDDAFile.h"
#include "platform/path/Path.h"
#include "platform/ui/Messages.h"
#include "shell/CommandTable.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundFileList.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneDoc.h"
#include "shell/TolvaneView.h"

namespace {

// The seconds of a length column's "mm:ss"; -1 when it tells none.
int SecondsOf(std::string_view text)
{
    const std::size_t colon = text.find(':');
    int minutes = 0;
    int seconds = 0;
    if (colon == std::string_view::npos
        || std::from_chars(text.data(), text.data() + colon, minutes).ec != std::errc()
        || std::from_chars(text.data() + colon + 1, text.data() + text.size(), seconds).ec != std::errc())
        return -1;
    return minutes * 60 + seconds;
}

} // namespace

void CMainFrame::CreateKeys()
{
    if (m_view)
        m_commands->BindFocusKeys(*m_view, m_view->GetListCtrl());
}

void CMainFrame::RemoveSelectedRows()
{
    if (!m_view || GetPlayerState() == PlayerState::Importing)
        return;
    CSoundListCtrl& list = m_view->GetListCtrl();
    const int row = list.GetFirstSelected();
    if (row < 0)
        return;
    const int current = m_currentItem.load();
    const PlayerState state = GetPlayerState();
    if (row == current && state != PlayerState::Stopped) {
        SetPlayerState(PlayerState::Stopped);
        m_player->Stop();
    }
    list.DeleteItem(row);
    const int count = list.GetItemCount();
    m_itemCount.store(count);
    if (row < current) {
        m_currentItem.store(current - 1);
    } else if (row == current) {
        // The row after the removed one becomes current and is opened; with none left, nothing is.
        if (count == 0) {
            m_currentItem.store(0);
            m_player->CloseFile();
            return;
        }
        SendMessage(platform::UM_SELECT_ITEM, static_cast<platform::WParam>(std::min(row, count - 1)), 0);
        return;
    }
    list.SetItemSelected(std::min(row, count - 1));
}

void CMainFrame::OnRowMoved(int from, int to)
{
    const int current = m_currentItem.load();
    int moved = current;
    if (current == from)
        moved = to;
    else if (from < current && to >= current)
        moved = current - 1;
    else if (from > current && to <= current)
        moved = current + 1;
    m_currentItem.store(moved);
    if (m_view)
        m_view->GetListCtrl().SetItemSelected(to);
}

int CMainFrame::AddFiles(const std::vector<std::string>& paths, bool playFirst)
{
    if (!m_view || GetPlayerState() == PlayerState::Importing)
        return 0;
    const std::vector<std::string> files = shell::ExpandSoundFiles(paths);
    const int first = m_view->GetListCtrl().GetItemCount();
    for (const std::string& path : files) {
        const std::string title(platform::PathFindFileName(path));
        m_view->AddItem(title, title, path);
    }
    if (files.empty())
        return 0;
    if (playFirst && GetPlayerState() == PlayerState::Stopped) {
        PlayRow(first);
    } else if (first == 0) {
        // The list was empty: its first row is opened, so that Play plays it.
        SendMessage(platform::UM_SELECT_ITEM, 0, 0);
    }
    return static_cast<int>(files.size());
}

PlaylistStore::Contents CMainFrame::KeptPlaylist()
{
    PlaylistStore::Contents kept;
    if (!m_view)
        return kept;
    CSoundListCtrl& list = m_view->GetListCtrl();
    const int current = m_currentItem.load();
    const PlayerState state = GetPlayerState();
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (row == current)
            kept.current = static_cast<int>(kept.rows.size());
        const std::string path = m_view->GetItemPath(row);
        // A CD track is only there while its disc is.
        if (path.empty() || cdaudio::CDDAFile::IsTrackName(path))
            continue;
        if (row == current && (state == PlayerState::Playing || state == PlayerState::Paused))
            kept.positionMs = m_player->GetPositionMs();
        kept.rows.push_back({path, list.GetItemText(row, CSoundListCtrl::kTextColumn),
            SecondsOf(list.GetItemText(row, CSoundListCtrl::kLengthColumn))});
    }
    return kept;
}

void CMainFrame::RestorePlaylist(const PlaylistStore::Contents& kept)
{
    if (!m_view || kept.rows.empty() || GetPlayerState() != PlayerState::Stopped)
        return;
    const int first = m_view->GetListCtrl().GetItemCount();
    for (const PlaylistStore::Row& row : kept.rows) {
        const std::string fileName(platform::PathFindFileName(row.path));
        m_view->AddItem(row.title.empty() ? fileName : row.title, fileName, row.path);
    }
    // The selected row is opened, not played; Play goes on from where it was left.
    SendMessage(platform::UM_SELECT_ITEM, static_cast<platform::WParam>(first + kept.current), 0);
    if (kept.positionMs > 0 && m_player->IsOpen() && kept.positionMs < m_player->GetLengthMs())
        m_player->SeekMs(kept.positionMs);
}

void CMainFrame::OnFileAdd()
{
    CTolvaneDoc* document = m_app.GetDocument();
    if (!document)
        return;
    if (const auto paths = document->AskForSoundFiles())
        AddFiles(*paths, false);
}

void CMainFrame::UpdateRecentFileMenu()
{
    if (!m_fileMenu)
        return;
    for (QAction* action : m_recentFileActions) {
        // An entry may be the one being triggered: it goes once its signal has returned.
        m_fileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentFileActions.clear();
    const std::vector<std::string>& entries = m_app.GetRecentFileList().Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string path = entries[i];
        auto* action
            = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(path)), this);
        action->setObjectName(QStringLiteral("command%1").arg(shell::ID_FILE_MRU_FILE1 + i));
        action->setStatusTip(QStringLiteral("このファイルを開く"));
        action->setEnabled(GetPlayerState() != PlayerState::Importing);
        connect(action, &QAction::triggered, this, [this, path] { m_app.OpenDocumentFile(path); });
        m_fileMenu->insertAction(m_recentFilesEnd, action);
        m_recentFileActions.push_back(action);
    }
}
