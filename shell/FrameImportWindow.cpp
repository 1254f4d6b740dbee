/*
 * Carries out the import job's requests on the main frame: rows go to the active view, progress
 * and short texts to the status bar, questions to the frame's dialogs, and the opening of a row to
 * the frame as a message. The one state of its own besides the folder picker is m_before.
 * RememberRows fills it before the import replaces the list, and RestoreRows uses it up to bring
 * back the rows, title, selection and position.
 */
#include "shell/FrameImportWindow.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "cdaudio/CDDAFile.h"
#include "cdimport/ImportTexts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/qt/QtFolderPicker.h"
#include "shell/CommandLineInfo.h"
#include "shell/MainFrame.h"
#include "shell/PlayerState.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneView.h"

FrameImportWindow::FrameImportWindow(CMainFrame& frame)
    : m_frame(frame)
{
}

FrameImportWindow::~FrameImportWindow() = default;

cdaudio::CDDAFile& FrameImportWindow::Player()
{
    return *m_frame.m_player;
}

void FrameImportWindow::SetImporting(bool importing)
{
    // The end of an import leads to Stopped, whatever the state was before it began.
    m_frame.SetPlayerState(importing ? PlayerState::Importing : PlayerState::Stopped);
}

void FrameImportWindow::SetTitle(const std::string& title)
{
    m_frame.setWindowTitle(QString::fromStdString(title));
}

void FrameImportWindow::ClearRows()
{
    m_frame.GetActiveView()->GetListCtrl().DeleteAllItems();
}

void FrameImportWindow::AddRow(const std::string& text, const std::string& fileName, const std::string& path)
{
    m_frame.GetActiveView()->AddItem(text, fileName, path);
}

void FrameImportWindow::SetRowPath(int row, const std::string& path)
{
    m_frame.GetActiveView()->GetPlaylist().SetPath(row, path);
}

void FrameImportWindow::AlbumImported(const std::string& folder)
{
    m_frame.NoteImportedAlbum(folder);
}

void FrameImportWindow::RememberRows()
{
    // The state is read while the sound is still on: a position counts only when playing or paused
    // with a file open. Otherwise 0 is kept, and RestoreRows does not seek.
    const PlayerState state = m_frame.GetPlayerState();
    m_before.rows = m_frame.GetActiveView()->GetPlaylist().Rows();
    m_before.current = m_frame.m_currentItem.load();
    const bool sounding = state == PlayerState::Playing || state == PlayerState::Paused;
    m_before.positionMs = sounding && m_frame.m_player->IsOpen() ? m_frame.m_player->GetPositionMs() : 0;
    m_before.title = m_frame.windowTitle().toStdString();
}

void FrameImportWindow::RestoreRows()
{
    CTolvaneView& view = *m_frame.GetActiveView();
    view.GetListCtrl().DeleteAllItems();
    // The snapshot is moved out and m_before reset, so no half-moved rows or title stay behind in
    // it.
    Before before = std::move(m_before);
    m_before = {};
    m_frame.setWindowTitle(QString::fromStdString(before.title));
    // The list was empty before the import, so there is no row to open again; the file the player
    // may still hold from the import is closed instead.
    if (before.rows.empty()) {
        m_frame.m_player->CloseFile();
        return;
    }
    // Counted before the next line moves the rows away.
    const int count = static_cast<int>(before.rows.size());
    view.AddRows(std::move(before.rows));
    // Keeps the index inside the list: with 3 rows, -1 becomes 0 and 7 becomes 2. The list is not
    // empty here, so the upper bound is at least 0.
    const int current = std::clamp(before.current, 0, count - 1);
    view.GetListCtrl().SetItemSelected(current);
    // The row is opened again where it was, stopped: 再生 goes on from there, as with the kept
    // playlist. Playing on by itself could start the sound while the window closes.
    m_frame.SendMessage(platform::UM_SELECT_ITEM, static_cast<platform::WParam>(current), 0);
    cdaudio::CDDAFile& player = *m_frame.m_player;
    // The row may have failed to open, or its file may be shorter now: a remembered 90000 ms in a
    // file of 60000 ms is not sought, and the row stays where opening left it.
    if (before.positionMs > 0 && player.IsOpen() && before.positionMs < player.GetLengthMs())
        player.SeekMs(before.positionMs);
}

void FrameImportWindow::HighlightRow(int row)
{
    m_frame.GetActiveView()->GetListCtrl().SetItemSelected(row);
}

void FrameImportWindow::OpenRow(int row)
{
    // The same message as in RestoreRows, so the job's rows are opened by the frame's own handling
    // of a selection.
    m_frame.SendMessage(platform::UM_SELECT_ITEM, static_cast<platform::WParam>(row), 0);
    // Opening a CD track reports its length in bytes, which fills the pane; the import leaves it
    // empty, after that report.
    m_frame.PostMessage(platform::UM_SET_PROGRESS, 0, 0);
}

void FrameImportWindow::SetProgressRange(int high)
{
    m_frame.GetStatusBar()->SetRange32(0, high);
}

void FrameImportWindow::SetProgressPos(int position)
{
    m_frame.GetStatusBar()->SetPos(position);
}

std::optional<std::size_t> FrameImportWindow::ChooseDisc(const std::vector<std::string>& lines)
{
    return m_frame.GetDialogs().ChooseItem(cdimport::kChooseDiscCaption, lines);
}

void FrameImportWindow::ShowLookingUp(const std::string& service)
{
    CRecoderStatusBar& bar = *m_frame.GetStatusBar();
    bar.ShowOutcome(cdimport::LookingUpText(service));
    bar.ShowBusy();
}

void FrameImportWindow::ShowLookupEnded()
{
    // Undoes both halves of ShowLookingUp, the busy bar and the text.
    CRecoderStatusBar& bar = *m_frame.GetStatusBar();
    bar.ShowEmpty();
    bar.ClearOutcome();
}

void FrameImportWindow::ShowStatus(const std::string& text)
{
    m_frame.GetStatusBar()->ShowOutcome(text);
}

void FrameImportWindow::ShowMessage(const std::string& text, const std::string& caption)
{
    m_frame.GetDialogs().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONERROR);
}

bool FrameImportWindow::ShowMessageWithAction(
    const std::string& text, const std::string& caption, const std::string& action)
{
    return m_frame.GetDialogs().MessageBoxWithAction(
        text, caption, platform::MB_OK | platform::MB_ICONERROR, action);
}

void FrameImportWindow::OfferSubmission(const std::string& service, const std::string& url)
{
    // The address is part of the message, so the user sees what the button will open and can still
    // copy it down if no browser starts.
    const std::string text = service + std::string(cdimport::kNotRegisteredStatus) + "。\n" + url;
    if (!m_frame.GetDialogs().MessageBoxWithAction(text, cdimport::kSubmissionCaption,
            platform::MB_OK | platform::MB_ICONINFORMATION, cdimport::kSubmissionButton))
        return;
    // A failure here is reported on stderr alone; the import is not told.
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url))))
        std::fprintf(stderr, "tolvane: window: the desktop could not open %s in a browser\n", url.c_str());
}

std::string FrameImportWindow::ProgramName() const
{
    std::string name = CCommandLineInfo::VersionText();
    // Takes off the line ends at the back, however many: "name 1\n\n" gives "name 1". Line breaks
    // further in stay, and an empty text ends the loop.
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

platform::Profile& FrameImportWindow::Profile()
{
    return m_frame.GetProfile();
}

std::optional<std::string> FrameImportWindow::AccurateRipUrl() const
{
    return m_frame.CommandLineAccurateRipUrl();
}

platform::FolderPicker& FrameImportWindow::Picker()
{
    // Made at the first use and kept for later ones. A picker installed through SetPicker before
    // that is used as it is.
    if (!m_picker)
        m_picker = platform::CreateQtFolderPicker(&m_frame);
    return *m_picker;
}

ImportFormat FrameImportWindow::Format() const
{
    return m_frame.m_importFormat;
}

std::string FrameImportWindow::ImportFolder() const
{
    return m_frame.m_importFolder;
}

void FrameImportWindow::SetImportFolder(const std::string& folder)
{
    m_frame.SetImportFolder(folder);
}

void FrameImportWindow::SetPicker(std::unique_ptr<platform::FolderPicker> picker)
{
    // The previous picker is destroyed here, so a reference got from Picker() earlier must not be
    // used afterwards. After a null one, Picker() makes a Qt picker again.
    m_picker = std::move(picker);
}
