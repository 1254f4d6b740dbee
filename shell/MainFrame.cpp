#include "shell/MainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cstdio>

#include "cdaudio/CDDAFile.h"
#include "cdimport/CdImportJob.h"
#include "cdimport/ImportTexts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Profile.h"
#include "platform/waveout/WaveHeader.h"
#include "shell/CommandTable.h"
#include "shell/FrameImportWindow.h"
#include "shell/LockIndicators.h"
#include "shell/OutputFailureText.h"
#include "shell/PlayingDiscLookup.h"
#include "shell/RecoderStatusBar.h"
#include "shell/ReturnedBufferFeed.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneDoc.h"
#include "shell/TolvaneView.h"
#include "shell/WindowPlace.h"
#include "spectrum/SpectrumFeed.h"

namespace {

// The frame's size after creation.
constexpr int kFrameWidth = 1000;
constexpr int kFrameHeight = 500;

// The status bar's panes: the message pane, then the three lock indicators.
constexpr std::array<shell::CommandId, 4> kIndicators {
    shell::ID_SEPARATOR, shell::ID_INDICATOR_CAPS, shell::ID_INDICATOR_NUM, shell::ID_INDICATOR_SCRL};

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CMainFrame::CMainFrame(CTolvaneApp& app)
    : m_messages([this](platform::MessageId message, platform::WParam wparam, platform::LParam lparam) {
        return WindowProc(message, wparam, lparam);
    })
    , m_app(app)
    , m_player(std::make_unique<cdaudio::CDDAFile>(this))
    , m_feed(std::make_unique<SpectrumFeed>())
    , m_playerControl(*m_player)
    , m_rows(*this)
    , m_playback(m_playerControl, m_rows, *this)
    , m_discCommands(*this, app, m_playback, m_rows)
    , m_playerState(m_playback.StateValue())
    , m_currentItem(m_playback.CurrentValue())
{
    setObjectName(QStringLiteral("mainFrame"));
    // The window's title never carries the document's name.
    setWindowTitle(FromUtf8(shell::kFrameTitle));
}

CMainFrame::~CMainFrame()
{
    m_discCommands.EndWork(m_messages);
    // Stop the player before anything it reports to goes away; then no more notices can come.
    if (m_player)
        m_player->Stop();
    // The view reads the frame's members: it goes while they are all still there.
    delete m_view;
    m_view = nullptr;
    m_player.reset();
    m_messages.Close();
}

bool CMainFrame::Create()
{
    // The view first: its window creation builds the analysis tables and the display.
    m_view = new CTolvaneView(*this, this);
    setCentralWidget(m_view);

    m_wndStatusBar = new CRecoderStatusBar(this);
    if (!m_wndStatusBar->Create() || !m_wndStatusBar->SetIndicators(kIndicators))
        return false;
    setStatusBar(m_wndStatusBar);
    qApp->installEventFilter(new CLockIndicators(
        *m_wndStatusBar, QGuiApplication::platformName() == QStringLiteral("xcb"), m_wndStatusBar));
    SendMessage(platform::UM_SET_PROGRESS, 0, 0);

    CreateCommands();
    if (!CreateToolBar())
        return false;
    const shell::CommandTable::MenuPlaces places = m_commands->BuildMenus(*menuBar());
    m_fileMenu = places.fileMenu;
    m_recentFilesEnd = places.recentFilesEnd;
    m_importFormat = ImportFormatFromProfile(GetProfile().GetString(
        kImportSection, kImportFormatKey, ImportFormatProfileValue(ImportFormat::Wav)));
    if (places.transportMenu)
        m_commands->AddImportFormatMenu(
            *places.transportMenu, m_importFormat, [this](ImportFormat format) { SetImportFormat(format); });
    m_commands->BindBarCommands(*m_wndToolBar, *m_wndStatusBar);
    CreateKeys();
    UpdateRecentFileMenu();
    m_importFolder = GetProfile().GetString(shell::kImportSection, shell::kImportFolderKey, "");
    connect(m_wndStatusBar, &CRecoderStatusBar::SeekRequested, this,
        [this](std::uint32_t ms) { m_playback.SeekCommand(ms); });

    resize(kFrameWidth, kFrameHeight);
    // The size and the place the window had when it was last closed.
    WindowPlace::Restore(*this, GetProfile().GetString(shell::kPlayerSection, shell::kWindowGeometryKey, ""));
    setWindowTitle(FromUtf8(shell::kFrameTitle));
    return true;
}

void CMainFrame::InitialUpdateFrame()
{
    // A new document: the rows no longer belong to a disc being looked up, and what the status
    // line said of them is over.
    AbandonDiscLookup();
    if (m_wndStatusBar)
        m_wndStatusBar->ClearOutcome();
    if (m_view)
        m_view->OnInitialUpdate();
}

// --- Commands, menu and tool bar.

void CMainFrame::CreateCommands()
{
    m_commands = std::make_unique<shell::CommandTable>(*this);
    shell::CommandTable& commands = *m_commands;
    // The transport commands go through the controller as any remote control's do.
    for (const shell::CommandId id : {shell::ID_PLAY, shell::ID_PAUSE, shell::ID_STOP, shell::ID_PREV_ITEM,
             shell::ID_NEXT_ITEM, shell::ID_SEEK_BACK, shell::ID_SEEK_FORWARD, shell::ID_PLAY_SELECTED})
        commands.Connect(id, [this, id] { m_playback.Carry(id); });
    // 停止 also ends a lookup that CD再生 still waits for.
    commands.Connect(shell::ID_STOP, [this] { m_discCommands.StopLookup(); });
    commands.Connect(shell::ID_CD_IMPORT, [this] { OnCdImport(); });
    commands.Connect(shell::ID_CD_PLAY, [this] { OnCdPlay(); });
    commands.Connect(shell::ID_FILE_ADD, [this] { OnFileAdd(); });
    commands.Connect(shell::ID_REMOVE_ITEMS, [this] { RemoveSelectedRows(); });
    commands.Connect(shell::ID_FILE_OPEN, [this] {
        if (CTolvaneDoc* document = m_app.GetDocument())
            document->OnFileOpen();
    });
    commands.Connect(shell::ID_APP_ABOUT, [this] { m_app.OnAppAbout(); });
    commands.Connect(shell::ID_FILE_SETTINGS, [this] { m_app.OnSettings(); });
    commands.Connect(shell::ID_APP_EXIT, [this] { close(); });

    commands.Connect(shell::ID_CLEAR_LIST, [this] { ClearList(); });
    // The keyboard table: Ctrl+N empties the list (its command's key), Ctrl+S saves nothing,
    // Ctrl+P prints the view. The editing keys of the table belong to no command and do nothing.
    commands.AddWindowKey(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (CTolvaneDoc* document = m_app.GetDocument())
            document->OnSaveDocument();
    });
    commands.AddWindowKey(QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        if (m_view)
            m_view->OnFilePrint();
    });
}

void CMainFrame::SetImportFormat(ImportFormat format)
{
    m_importFormat = format;
    m_commands->ShowImportFormat(format);
    m_app.GetProfile().WriteString(kImportSection, kImportFormatKey, ImportFormatProfileValue(format));
}

bool CMainFrame::CreateToolBar()
{
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("toolBar"));
    // Not dockable: the bar stays at the top.
    m_wndToolBar->setMovable(false);
    m_wndToolBar->setFloatable(false);
    m_wndToolBar->setIconSize(QSize(16, 15));
    m_wndToolBar->toggleViewAction()->setVisible(false);
    if (!m_commands->BuildToolBar(*m_wndToolBar))
        return false;
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    return true;
}

QAction* CMainFrame::CommandAction(shell::CommandId id) const
{
    return m_commands ? m_commands->Action(id) : nullptr;
}

platform::Dialogs& CMainFrame::GetDialogs() const
{
    return m_app.GetDialogs();
}

platform::Profile& CMainFrame::GetProfile() const
{
    return m_app.GetProfile();
}

std::optional<std::string> CMainFrame::CommandLineAccurateRipUrl() const
{
    return m_app.CommandLineAccurateRipUrl();
}

FrameImportWindow& CMainFrame::GetImportWindow()
{
    if (!m_importWindow)
        m_importWindow = std::make_unique<FrameImportWindow>(*this);
    return *m_importWindow;
}

void CMainFrame::SetImportFolder(const std::string& folder)
{
    m_importFolder = folder;
    GetProfile().WriteString(shell::kImportSection, shell::kImportFolderKey, folder);
}

// --- Messages.

bool CMainFrame::PostMessage(platform::MessageId message, platform::WParam wparam, platform::LParam lparam)
{
    return m_messages.PostMessage(message, wparam, lparam);
}

platform::LResult CMainFrame::SendMessage(
    platform::MessageId message, platform::WParam wparam, platform::LParam lparam)
{
    return m_messages.SendMessage(message, wparam, lparam);
}

platform::LResult CMainFrame::WindowProc(
    platform::MessageId message, platform::WParam wparam, platform::LParam lparam)
{
    switch (message) {
    case platform::MM_WOM_DONE:
        return OnWaveOutDone(wparam, lparam);
    case platform::UM_SELECT_ITEM:
        return OnSelectItem(wparam, lparam);
    case platform::UM_START_PLAYBACK:
        return OnStartPlayback(wparam, lparam);
    case platform::UM_PICK_ITEM:
        return OnPickItem(wparam, lparam);
    case platform::UM_SOURCE_END:
        return OnSourceEnd(wparam, lparam);
    case platform::UM_SET_PROGRESS:
        return OnSetProgress(wparam, lparam);
    default:
        return 0;
    }
}

// --- What the controller shows.

void CMainFrame::CreateKeys()
{
    if (m_view)
        m_commands->BindFocusKeys(*m_view, m_view->GetListCtrl());
}

void CMainFrame::StateChanged(PlayerState state)
{
    // The menu items and the tool-bar buttons are the same actions: one switch sets both, and a
    // disabled action cannot be carried out from the menu, the bar or the keyboard.
    if (m_commands)
        m_commands->ApplyState(state);
    for (QAction* action : m_recentFileActions)
        action->setEnabled(state != PlayerState::Importing);
    if (m_wndStatusBar) {
        const bool seekable = state == PlayerState::Playing || state == PlayerState::Paused;
        if (m_wndStatusBar->IsSeekable() && !seekable)
            m_wndStatusBar->ShowEmpty();
        m_wndStatusBar->SetSeekable(seekable);
    }
    if (m_view)
        m_view->FollowPlayerState(state);
    if (state == PlayerState::Stopped && m_view)
        m_view->SendMessage(platform::UM_CLEAR_SPECTRUM, 0, 0);
    ShowNowPlaying();
}

void CMainFrame::ShowNowPlaying()
{
    if (!m_view)
        return;
    m_view->GetListCtrl().RefreshPlaying();
    const PlaylistRow* row = m_view->GetPlaylist().Row(m_currentItem.load());
    if (GetPlayerState() != PlayerState::Playing || !row) {
        m_announcedRow = 0;
        if (GetPlayerState() == PlayerState::Stopped)
            m_warningShown = false;
        return;
    }
    // Once per row that starts: the outcome shown before gives way to what plays now.
    if (row->id == m_announcedRow)
        return;
    m_announcedRow = row->id;
    // A row skipped or cut short in this run stays named until the run ends.
    if (m_wndStatusBar && !m_warningShown)
        m_wndStatusBar->ShowOutcome("再生中: " + row->title);
    // A CD track goes under its album; a file under its own title.
    const bool track = cdaudio::CDDAFile::IsTrackName(row->path);
    const std::string album = track ? cdimport::DiscTitle(*m_player) : std::string();
    if (!track)
        setWindowTitle(FromUtf8(row->title));
    else if (!album.empty())
        setWindowTitle(QString::fromStdString(cdimport::WindowTitle(*m_player)));
}

void CMainFrame::ShowNowPlayingAgain()
{
    m_announcedRow = 0;
    m_warningShown = false;
    if (m_wndStatusBar)
        m_wndStatusBar->ClearOutcome();
    ShowNowPlaying();
}

void CMainFrame::ShowPartlyPlayed(const std::string& name)
{
    m_warningShown = true;
    if (m_wndStatusBar)
        m_wndStatusBar->ShowOutcome("一部を再生できませんでした: " + name);
}

void CMainFrame::ShowUnplayable(const std::string& name)
{
    m_warningShown = true;
    if (m_wndStatusBar)
        m_wndStatusBar->ShowOutcome("再生できません: " + name);
}

void CMainFrame::ShowOutputFailure(const platform::WaveOutOpenError& error)
{
    const std::string text = shell::OutputFailureText(error, m_app.OutputFromCommandLine());
    // Once the rows being tried have been: the box waits in a loop of its own, which must not
    // run inside the controller's.
    QTimer::singleShot(0, this, [this, text] {
        GetDialogs().MessageBox(text, shell::kOutputFailureCaption, platform::MB_ICONERROR);
    });
}

void CMainFrame::ShowPlayPosition(std::uint32_t positionMs, std::uint32_t lengthMs)
{
    if (m_wndStatusBar)
        m_wndStatusBar->ShowPlayPosition(positionMs, lengthMs);
    // The next row of a gapless run becomes current without a change of state.
    ShowNowPlaying();
}

void CMainFrame::RedrawSpectrum()
{
    if (m_view)
        m_view->RedrawSpectrum();
}

std::string CMainFrame::FormatTime(std::uint32_t ms)
{
    const std::uint32_t seconds = ms / 1000;
    // Minutes are counted past the hour: an item of 75 minutes shows "75:..".
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%03u", static_cast<unsigned>(seconds / 60),
        static_cast<unsigned>(seconds % 60), static_cast<unsigned>(ms % 1000));
    return text;
}

std::string CMainFrame::GetPositionText() const
{
    return FormatTime(m_playback.PositionMs());
}

std::string CMainFrame::GetLengthText() const
{
    return FormatTime(m_playback.LengthMs());
}

// --- Message handlers.

platform::LResult CMainFrame::OnWaveOutDone(platform::WParam, platform::LParam header)
{
    // Buffers that come back after Pause or Stop change nothing.
    if (GetPlayerState() != PlayerState::Playing || !m_view)
        return 0;
    if (const auto* returned = reinterpret_cast<const platform::WAVEHDR*>(header))
        shell::FeedReturnedBuffer(*m_player, *returned, *m_feed);
    m_view->AnalyseFeed();
    m_view->RedrawSpectrum();
    UpdatePlayProgress();
    return 0;
}

platform::LResult CMainFrame::OnSelectItem(platform::WParam row, platform::LParam advance)
{
    if (advance == 0)
        m_playback.SelectItem(static_cast<int>(row));
    else
        m_playback.AdvanceItem();
    return 0;
}

platform::LResult CMainFrame::OnStartPlayback(platform::WParam, platform::LParam)
{
    m_playback.StartPlayback();
    return 0;
}

platform::LResult CMainFrame::OnPickItem(platform::WParam, platform::LParam row)
{
    m_playback.SelectItem(static_cast<int>(row));
    return 0;
}

platform::LResult CMainFrame::OnSourceEnd(platform::WParam wparam, platform::LParam playNumber)
{
    m_playback.SourceEnded(wparam == CWaveOut::kNextSourcePlays, static_cast<std::uint32_t>(playNumber));
    return 0;
}

platform::LResult CMainFrame::OnSetProgress(platform::WParam position, platform::LParam)
{
    // While an item plays the pane is its play position's.
    const PlayerState state = GetPlayerState();
    if (m_wndStatusBar && state != PlayerState::Playing && state != PlayerState::Paused)
        m_wndStatusBar->SetPos(static_cast<int>(std::min<platform::WParam>(position, INT_MAX)));
    return 0;
}

void CMainFrame::RememberGeometry()
{
    const std::string geometry = WindowPlace::Of(*this).ToText();
    // A profile that holds it already is not written again.
    if (GetProfile().GetString(shell::kPlayerSection, shell::kWindowGeometryKey, "") != geometry)
        GetProfile().WriteString(shell::kPlayerSection, shell::kWindowGeometryKey, geometry);
}

// --- Window events.

void CMainFrame::closeEvent(QCloseEvent* event)
{
    m_discCommands.EndWork(m_messages);
    RememberGeometry();
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    }
    OnDropFiles(paths);
    event->acceptProposedAction();
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& paths)
{
    // The dropped files and folders are opened by name as one batch: into the playlist and the
    // recent-file list.
    m_app.OpenDocumentFiles(paths);
}
