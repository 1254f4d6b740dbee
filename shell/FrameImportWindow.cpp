#include "shell/FrameImportWindow.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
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

void FrameImportWindow::HighlightRow(int row)
{
    m_frame.GetActiveView()->GetListCtrl().SetItemSelected(row);
}

void FrameImportWindow::OpenRow(int row)
{
    m_frame.SendMessage(platform::UM_SELECT_ITEM, static_cast<platform::WParam>(row), 0);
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

void FrameImportWindow::ShowStatus(const std::string& text)
{
    m_frame.GetStatusBar()->ShowOutcome(text);
}

void FrameImportWindow::ShowMessage(const std::string& text, const std::string& caption)
{
    m_frame.GetDialogs().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONERROR);
}

void FrameImportWindow::OfferSubmission(const std::string& service, const std::string& url)
{
    const std::string text = service + std::string(cdimport::kNotRegisteredStatus) + "。\n" + url;
    if (!m_frame.GetDialogs().OfferLink(text, cdimport::kSubmissionCaption, cdimport::kSubmissionButton))
        return;
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url))))
        std::fprintf(stderr, "tolvane: window: the desktop could not open %s in a browser\n", url.c_str());
}

std::string FrameImportWindow::ProgramName() const
{
    std::string name = CCommandLineInfo::VersionText();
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
    m_picker = std::move(picker);
}
