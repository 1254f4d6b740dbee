#include "shell/TolvaneApp.h"

#include <sys/stat.h>

#include <QApplication>
#include <QIcon>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/CddbSettings.h"
#include "cdaudio/MusicBrainzSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Profile.h"
#include "platform/waveout/AlsaPcmList.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/AboutDlg.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/PlaylistStore.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SettingsDlg.h"
#include "shell/SettingsValues.h"
#include "shell/SoundFileList.h"
#include "shell/TolvaneDoc.h"
#include "shell/TolvaneView.h"
#include "shell/ToolBarStyle.h"
#include "shell/WindowIcon.h"

CTolvaneApp::CTolvaneApp(std::unique_ptr<platform::Dialogs> dialogs,
    std::unique_ptr<platform::Profile> profile, std::string playlistFile)
    : m_dialogs(std::move(dialogs))
    , m_profile(std::move(profile))
    , m_recentFiles(*m_profile, kRecentFiles)
    , m_playlistFile(std::move(playlistFile))
{
}

CTolvaneApp::~CTolvaneApp()
{
    // The frame goes first: it stops the player and the import job while the document still exists.
    m_frame.reset();
    m_document.reset();
}

bool CTolvaneApp::InitInstance(const CCommandLineInfo& commandLine)
{
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    QApplication::setWindowIcon(shell::WindowIcon::Icon());
    // Before the tool bar is made, which asks the style for its overflow button's icon.
    if (qobject_cast<ToolBarStyle*>(QApplication::style()) == nullptr)
        QApplication::setStyle(new ToolBarStyle(QApplication::style()->name()));
    m_recentFiles.Load();

    // The template: one document, one frame, one view for the whole run.
    m_document = std::make_unique<CTolvaneDoc>(*this);
    m_frame = std::make_unique<CMainFrame>(*this);
    if (!m_frame->Create()) {
        std::fprintf(stderr, "tolvane: window: the main window could not be made\n");
        m_frame.reset();
        return false;
    }
    m_commandLine = commandLine;
    ApplyLookupSettings();
    // The audio output: the command line's (set up by main()) over the profile's.
    m_commandLineOutput = !commandLine.audioOutput.empty();
    const std::string output = m_profile->GetString(shell::kPlayerSection, kAudioOutputKey, "");
    if (!m_commandLineOutput && !output.empty())
        platform::SelectWaveOutput(WaveOutputOf(output));

    m_document->OnNewDocument();
    m_frame->InitialUpdateFrame();
    // The window first: the rows fill in after it, and their lengths after them.
    m_frame->show();
    m_frame->setAcceptDrops(true);
    if (!m_playlistFile.empty())
        m_frame->RestorePlaylist(PlaylistStore(m_playlistFile).Load());
    // The named files join the playlist; one that cannot be opened is told and the rest go on.
    if (!commandLine.fileNames.empty())
        OpenDocumentFiles(commandLine.fileNames);
    return true;
}

void CTolvaneApp::ExitInstance()
{
    if (m_frame && !m_playlistFile.empty())
        PlaylistStore(m_playlistFile).Save(m_frame->KeptPlaylist());
    m_profile->Flush();
}

void CTolvaneApp::OnAppAbout()
{
    CAboutDlg about(m_frame.get());
    about.exec();
}

void CTolvaneApp::ApplyLookupSettings()
{
    if (!m_frame)
        return;
    cdaudio::CddbOverrides freedb = cdaudio::ReadCddbProfile(*m_profile);
    freedb.commandLineUrl = m_commandLine.freedbUrl;
    cdaudio::ApplyCddbSettings(*m_frame->m_player, cdaudio::ResolveCddbSettings(freedb));
    m_frame->m_player->m_musicBrainz = cdaudio::ReadMusicBrainzSettings(
        *m_profile, {m_commandLine.musicBrainzUrl, m_commandLine.coverArtUrl});
    m_frame->m_player->m_deEmphasize = PlaybackDeEmphasis(*m_profile);
}

void CTolvaneApp::OnSettings()
{
    CSettingsDlg dialog(*m_profile, *m_dialogs, platform::ListAlsaPcms(), m_frame.get());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SettingsValues saved = dialog.Values();
    const SettingsValues& before = dialog.Loaded();
    // The next lookup reads the CDDB settings again (CMainFrame::OnCdImport); the import reads its
    // own when it starts.
    if (saved.audioOutput != before.audioOutput && !m_commandLineOutput)
        platform::SelectWaveOutput(WaveOutputOf(saved.audioOutput));
    // The same setting as 操作 > 取込形式, which follows it.
    if (saved.format != before.format && m_frame)
        m_frame->SetImportFormat(ImportFormatFromProfile(saved.format));
    if (m_frame)
        m_frame->m_player->m_deEmphasize = saved.playbackDeEmphasis;
    if (saved.volume != before.volume && m_frame && m_frame->GetActiveView())
        m_frame->GetActiveView()->SetVolumeLevel(saved.volume);
}

void CTolvaneApp::OnFileNew()
{
    m_document->OnNewDocument();
    if (m_frame)
        m_frame->InitialUpdateFrame();
}

bool CTolvaneApp::OpenDocumentFile(const std::string& name)
{
    return OpenDocumentFiles({name}) == 1;
}

int CTolvaneApp::OpenDocumentFiles(const std::vector<std::string>& names)
{
    std::vector<std::string> opened;
    std::vector<std::string> failures;
    for (const std::string& name : names) {
        // The document and the recent-file list keep the full path: a name relative to the folder
        // the player was started in would name another file, or none, on the next run.
        std::error_code code;
        const std::filesystem::path full = std::filesystem::absolute(name, code);
        const std::string path = code ? name : full.lexically_normal().string();
        std::string error;
        if (!m_document->OnOpenDocument(path, error)) {
            std::fprintf(stderr, "tolvane: document: opening \"%s\": %s\n", path.c_str(), error.c_str());
            failures.push_back(path + "\nファイルを開けませんでした。(" + error + ")");
            continue;
        }
        m_document->SetPathName(path);
        opened.push_back(path);
    }
    if (!opened.empty()) {
        AddRecentFiles(opened);
        if (m_frame) {
            const shell::SoundFiles added = m_frame->AddFiles(opened, true);
            for (const std::string& folder : added.emptyFolders)
                failures.push_back(folder + "\n" + std::string(shell::kNoSoundFiles));
            for (const std::string& problem : added.badSheets)
                failures.push_back(problem + "\nファイルを開けませんでした。");
        }
    }
    TellFailures(failures);
    return static_cast<int>(opened.size());
}

void CTolvaneApp::AddRecentFiles(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    m_recentFiles.Add(paths);
    if (m_frame)
        m_frame->UpdateRecentFileMenu();
}

void CTolvaneApp::OpenRecentFile(const std::string& path)
{
    // Only a name that is gone leaves the list; one that cannot be opened now says why, as any.
    struct stat st { };
    if (::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR)) {
        OpenDocumentFile(path);
        return;
    }
    std::fprintf(stderr, "tolvane: document: the recent entry \"%s\" no longer exists\n", path.c_str());
    m_recentFiles.Remove(path);
    if (!m_frame)
        return;
    m_frame->UpdateRecentFileMenu();
    if (CRecoderStatusBar* status = m_frame->GetStatusBar())
        status->ShowOutcome(std::string(CRecentFileList::kEntryGone) + path);
}

void CTolvaneApp::TellUnopened(const std::vector<std::string>& names, const std::string& reason)
{
    std::vector<std::string> failures;
    for (const std::string& name : names)
        failures.push_back(name + "\nファイルを開けませんでした。(" + reason + ")");
    TellFailures(failures);
}

void CTolvaneApp::TellBadSheets(const std::vector<std::string>& problems)
{
    std::vector<std::string> failures;
    for (const std::string& problem : problems)
        failures.push_back(problem + "\nファイルを開けませんでした。");
    TellFailures(failures);
}

void CTolvaneApp::TellFailures(const std::vector<std::string>& texts)
{
    if (texts.empty())
        return;
    // A box long enough to read: the rest are on stderr.
    constexpr std::size_t kShown = 8;
    std::string text;
    for (std::size_t i = 0; i < texts.size() && i < kShown; ++i)
        text += (i == 0 ? "" : "\n\n") + texts[i];
    if (texts.size() > kShown)
        text += "\n\nほか " + std::to_string(texts.size() - kShown) + " 件";
    m_dialogs->MessageBox(text, "Tolvane", platform::MB_OK | platform::MB_ICONERROR);
}
