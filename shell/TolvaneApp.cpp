#include "shell/TolvaneApp.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "cdaudio/FreeDBSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Profile.h"
#include "shell/AboutDlg.h"
#include "shell/MainFrame.h"
#include "shell/TolvaneDoc.h"

// The compiled resources live in a static library: naming the initialiser pulls them in.
static void InitResources()
{
    Q_INIT_RESOURCE(resources);
}

CTolvaneApp::CTolvaneApp(
    std::unique_ptr<platform::Dialogs> dialogs, std::unique_ptr<platform::Profile> profile)
    : m_dialogs(std::move(dialogs))
    , m_profile(std::move(profile))
    , m_recentFiles(*m_profile, kRecentFiles)
{
    InitResources();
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
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tolvane.svg")));
    m_recentFiles.Load();

    // The template: one document, one frame, one view for the whole run.
    m_document = std::make_unique<CTolvaneDoc>(*this);
    m_frame = std::make_unique<CMainFrame>(*this);
    if (!m_frame->Create()) {
        std::fprintf(stderr, "tolvane: window: the main window could not be made\n");
        m_frame.reset();
        return false;
    }
    // The player's CDDB client: --freedb-url over the profile's group "FreeDB" over the defaults.
    cdaudio::FreeDBOverrides freedb = cdaudio::ReadFreeDBProfile(*m_profile);
    freedb.commandLineUrl = commandLine.freedbUrl;
    cdaudio::ApplyFreeDBSettings(*m_frame->m_player, cdaudio::ResolveFreeDBSettings(freedb));

    m_document->OnNewDocument();
    m_frame->InitialUpdateFrame();
    // Each named file joins the playlist; one that cannot be opened is told and the rest go on.
    for (const std::string& name : commandLine.fileNames)
        OpenDocumentFile(name);

    m_frame->show();
    m_frame->setAcceptDrops(true);
    return true;
}

void CTolvaneApp::OnAppAbout()
{
    CAboutDlg about(m_frame.get());
    about.exec();
}

void CTolvaneApp::OnFileNew()
{
    m_document->OnNewDocument();
    if (m_frame)
        m_frame->InitialUpdateFrame();
}

bool CTolvaneApp::OpenDocumentFile(const std::string& name)
{
    // The document and the recent-file list keep the full path: a name relative to the folder the
    // player was started in would name another file, or none, on the next run.
    std::error_code code;
    const std::filesystem::path full = std::filesystem::absolute(name, code);
    const std::string path = code ? name : full.lexically_normal().string();
    std::string error;
    if (!m_document->OnOpenDocument(path, error)) {
        std::fprintf(stderr, "tolvane: document: opening \"%s\": %s\n", path.c_str(), error.c_str());
        m_dialogs->MessageBox(path + "\nファイルを開けませんでした。(" + error + ")", "Tolvane",
            platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    m_document->SetPathName(path);
    m_recentFiles.Add(path);
    if (m_frame) {
        m_frame->UpdateRecentFileMenu();
        m_frame->AddFiles({path}, true);
    }
    return true;
}
