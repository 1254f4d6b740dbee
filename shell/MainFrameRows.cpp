// The main frame's playlist editing: files added, rows removed and moved, the kept playlist and
// the recent-file entries.
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "platform/ui/Messages.h"
#include "shell/AlbumRows.h"
#include "shell/CommandIds.h"
#include "shell/KeptAlbums.h"
#include "shell/MainFrame.h"
#include "shell/PlaylistModel.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundFileList.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneDoc.h"
#include "shell/TolvaneView.h"

void CMainFrame::RemoveSelectedRows()
{
    if (!m_view || GetPlayerState() == PlayerState::Importing)
        return;
    CSoundListCtrl& list = m_view->GetListCtrl();
    const std::vector<int> rows = list.GetSelectedRows();
    if (rows.empty())
        return;
    const int current = m_currentItem.load();
    const bool currentGoes = std::binary_search(rows.begin(), rows.end(), current);
    if (currentGoes && GetPlayerState() != PlayerState::Stopped) {
        SetPlayerState(PlayerState::Stopped);
        m_player->Stop();
    }
    // From the bottom up, so that the rows still to go keep their numbers.
    for (std::size_t i = rows.size(); i-- > 0;)
        list.DeleteItem(rows[i]);
    const int count = list.GetItemCount();
    m_itemCount.store(count);
    // Where the current row, or the first row after it that stays, now lies.
    const auto below = static_cast<int>(std::lower_bound(rows.begin(), rows.end(), current) - rows.begin());
    if (currentGoes) {
        // The row after the removed one becomes current and is opened; with none left, nothing is.
        if (count == 0) {
            m_currentItem.store(0);
            m_player->CloseFile();
            return;
        }
        SendMessage(
            platform::UM_SELECT_ITEM, static_cast<platform::WParam>(std::min(current - below, count - 1)), 0);
        return;
    }
    m_currentItem.store(current - below);
    if (count > 0)
        list.SetItemSelected(std::min(rows.front(), count - 1));
}

void CMainFrame::ClearList()
{
    if (!m_view || GetPlayerState() == PlayerState::Importing)
        return;
    StopPlayback();
    AbandonDiscLookup();
    m_view->GetListCtrl().DeleteAllItems();
    m_itemCount.store(0);
    m_currentItem.store(0);
    m_player->CloseFile();
    if (m_wndStatusBar)
        m_wndStatusBar->ClearOutcome();
    setWindowTitle(
        QString::fromUtf8(shell::kFrameTitle.data(), static_cast<qsizetype>(shell::kFrameTitle.size())));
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

void CMainFrame::OnRowExpanded(int row, int added)
{
    if (m_currentItem.load() > row)
        m_currentItem.fetch_add(added);
    if (m_view)
        m_itemCount.store(m_view->GetPlaylist().Count());
}

shell::SoundFiles CMainFrame::AddFiles(const std::vector<std::string>& paths, bool playFirst)
{
    if (!m_view || GetPlayerState() == PlayerState::Importing)
        return {};
    shell::SoundFiles expanded = shell::ExpandSoundFiles(paths);
    const int first = m_view->GetListCtrl().GetItemCount();
    std::vector<PlaylistRow> rows;
    rows.reserve(expanded.files.size());
    // Only the row opened at once needs its FLAC file's album sheet now; the view's reader looks
    // into the others.
    const bool opensFirst = first == 0 || (playFirst && GetPlayerState() == PlayerState::Stopped);
    for (const std::string& path : expanded.files) {
        // An album sheet stands for its tracks.
        std::string problem;
        const auto sheet = opensFirst && rows.empty() ? shell::FlacSheet::Now : shell::FlacSheet::Later;
        if (auto fileRows = shell::RowsOfFile(path, problem, sheet))
            rows.insert(rows.end(), std::make_move_iterator(fileRows->begin()),
                std::make_move_iterator(fileRows->end()));
        else
            expanded.badSheets.push_back(problem);
    }
    if (rows.empty())
        return expanded;
    const std::string albumTitle = first == 0 ? shell::AlbumWindowTitle(rows.front()) : std::string();
    // One insertion for the lot; the lengths follow from the view's reader.
    m_view->AddRows(std::move(rows));
    if (!albumTitle.empty())
        setWindowTitle(QString::fromStdString(albumTitle));
    if (playFirst && GetPlayerState() == PlayerState::Stopped) {
        PlayRow(first);
    } else if (first == 0) {
        // The list was empty: its first row is opened, so that Play plays it.
        SendMessage(platform::UM_SELECT_ITEM, 0, 0);
    }
    return expanded;
}

PlaylistStore::Contents CMainFrame::KeptPlaylist()
{
    PlaylistStore::Contents kept;
    if (!m_view)
        return kept;
    const PlaylistModel& rows = m_view->GetPlaylist();
    const int current = m_currentItem.load();
    const PlayerState state = GetPlayerState();
    for (int r = 0; r < rows.Count(); ++r) {
        const PlaylistRow& row = *rows.Row(r);
        if (r == current)
            kept.current = static_cast<int>(kept.rows.size());
        // A CD track is only there while its disc is.
        if (row.path.empty() || cdaudio::CDDAFile::IsTrackName(row.path))
            continue;
        if (r == current && (state == PlayerState::Playing || state == PlayerState::Paused))
            kept.positionMs = m_player->GetPositionMs();
        const int seconds = row.lengthMs && *row.lengthMs > 0 ? static_cast<int>(*row.lengthMs / 1000) : -1;
        // A track of an album is kept as its sheet and number: the sheet is read again.
        if (row.cueTrack > 0)
            kept.rows.push_back({row.cueSheet, row.title, seconds, std::nullopt, row.cueTrack});
        else
            kept.rows.push_back({row.path, row.title, seconds, seconds >= 0 ? row.modifiedNs : std::nullopt});
    }
    return kept;
}

void CMainFrame::RestorePlaylist(const PlaylistStore::Contents& kept)
{
    if (!m_view || kept.rows.empty() || GetPlayerState() != PlayerState::Stopped)
        return;
    const int first = m_view->GetListCtrl().GetItemCount();
    std::vector<PlaylistRow> rows;
    rows.reserve(kept.rows.size());
    shell::KeptAlbums albums;
    int current = 0;
    bool currentKept = true;
    for (std::size_t i = 0; i < kept.rows.size(); ++i) {
        const PlaylistStore::Row& keptRow = kept.rows[i];
        if (static_cast<int>(i) == kept.current)
            current = static_cast<int>(rows.size());
        if (keptRow.cueTrack > 0) {
            if (std::optional<PlaylistRow> track = albums.Track(keptRow.path, keptRow.cueTrack))
                rows.push_back(*std::move(track));
            else if (static_cast<int>(i) == kept.current)
                currentKept = false;
            continue;
        }
        PlaylistRow row = shell::FileRow(keptRow.path);
        if (!keptRow.title.empty())
            row.title = keptRow.title;
        // The length kept with the file's time is the file's still: the file is not opened.
        if (keptRow.seconds >= 0 && keptRow.modifiedNs) {
            row.lengthMs = static_cast<std::uint32_t>(keptRow.seconds) * 1000u;
            row.modifiedNs = keptRow.modifiedNs;
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        return;
    current = std::min(current, static_cast<int>(rows.size()) - 1);
    m_view->AddRows(std::move(rows));
    // The selected row is opened, not played; Play goes on from where it was left.
    SendMessage(platform::UM_SELECT_ITEM, static_cast<platform::WParam>(first + current), 0);
    if (currentKept && kept.positionMs > 0 && m_player->IsOpen() && kept.positionMs < m_player->GetLengthMs())
        m_player->SeekMs(kept.positionMs);
}

void CMainFrame::OnFileAdd()
{
    CTolvaneDoc* document = m_app.GetDocument();
    if (!document)
        return;
    const auto paths = document->AskForSoundFiles("追加");
    if (!paths)
        return;
    const shell::SoundFiles added = AddFiles(*paths, false);
    AddRecentFiles(*paths, added);
    if (!added.refused.empty())
        m_app.TellUnopened(added.refused, std::string(shell::kNotRegularFile));
    if (!added.badSheets.empty())
        m_app.TellBadSheets(added.badSheets);
}

void CMainFrame::AddRecentFiles(const std::vector<std::string>& chosen, const shell::SoundFiles& refusals)
{
    std::vector<std::string> opened;
    for (const std::string& path : chosen) {
        if (std::find(refusals.refused.begin(), refusals.refused.end(), path) == refusals.refused.end())
            opened.push_back(path);
    }
    m_app.AddRecentFiles(opened);
}

void CMainFrame::NoteImportedAlbum(const std::string& folder)
{
    // The folder, not its files: choosing it opens what the import wrote, in order.
    const std::string path = std::filesystem::path(folder).lexically_normal().string();
    m_app.AddRecentFiles({path});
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
        connect(action, &QAction::triggered, this, [this, path] { m_app.OpenRecentFile(path); });
        m_fileMenu->insertAction(m_recentFilesEnd, action);
        m_recentFileActions.push_back(action);
    }
}
