#include "shell/MainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QMimeData>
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
#include "shell/CommandEnabling.h"
#include "shell/FrameImportWindow.h"
#include "shell/LockIndicators.h"
#include "shell/PlayingDiscLookup.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneDoc.h"
#include "shell/TolvaneView.h"
#include "shell/WaitCursor.h"
#include "spectrum/SpectrumFeed.h"

namespace {

// The frame's size after creation, and the engine's buffer length for playback.
constexpr int kFrameWidth = 1000;
constexpr int kFrameHeight = 500;
constexpr std::uint32_t kPlayBufferMs = 100;
// ← and → move the play position by this much.
constexpr std::int64_t kSeekStepMs = 5000;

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
    , m_player(std::make_unique<CDDAFile>(this))
    , m_feed(std::make_unique<SpectrumFeed>())
{
    setObjectName(QStringLiteral("mainFrame"));
    // The window's title never carries the document's name.
    setWindowTitle(FromUtf8(shell::kFrameTitle));
}

CMainFrame::~CMainFrame()
{
    m_discLookup.reset();
    StopImportJob();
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
    CreateMenu();
    CreateKeys();
    UpdateRecentFileMenu();
    m_importFolder = GetProfile().GetString(shell::kImportSection, shell::kImportFolderKey, "");
    connect(m_wndStatusBar, &CRecoderStatusBar::SeekRequested, this, &CMainFrame::SeekTo);

    resize(kFrameWidth, kFrameHeight);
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
    for (std::size_t i = 0; i < shell::kCommands.size(); ++i) {
        const shell::Command& command = shell::kCommands[i];
        auto* action = new QAction(FromUtf8(command.menuText), this);
        action->setObjectName(QStringLiteral("command%1").arg(command.id));
        action->setData(command.id);
        action->setStatusTip(FromUtf8(shell::PromptOf(command)));
        action->setToolTip(FromUtf8(shell::ToolTipOf(command)));
        if (!command.icon.empty())
            action->setIcon(QIcon(FromUtf8(command.icon)));
        // The pictures belong to the tool bar; the menus show the texts alone.
        action->setIconVisibleInMenu(false);
        if (!command.key.empty())
            action->setShortcut(QKeySequence(FromUtf8(command.key)));
        m_actions[i] = action;
    }

    connect(CommandAction(shell::ID_PLAY), &QAction::triggered, this, &CMainFrame::OnPlay);
    connect(CommandAction(shell::ID_PAUSE), &QAction::triggered, this, &CMainFrame::OnPause);
    connect(CommandAction(shell::ID_STOP), &QAction::triggered, this, &CMainFrame::OnStop);
    connect(CommandAction(shell::ID_CD_IMPORT), &QAction::triggered, this, &CMainFrame::OnCdImport);
    connect(CommandAction(shell::ID_CD_PLAY), &QAction::triggered, this, &CMainFrame::OnCdPlay);
    connect(CommandAction(shell::ID_PREV_ITEM), &QAction::triggered, this, [this] { PlayAdjacent(-1); });
    connect(CommandAction(shell::ID_NEXT_ITEM), &QAction::triggered, this, [this] { PlayAdjacent(1); });
    connect(CommandAction(shell::ID_SEEK_BACK), &QAction::triggered, this, [this] { SeekBy(-kSeekStepMs); });
    connect(
        CommandAction(shell::ID_SEEK_FORWARD), &QAction::triggered, this, [this] { SeekBy(kSeekStepMs); });
    connect(CommandAction(shell::ID_PLAY_SELECTED), &QAction::triggered, this, &CMainFrame::PlaySelected);
    connect(CommandAction(shell::ID_FILE_ADD), &QAction::triggered, this, &CMainFrame::OnFileAdd);
    connect(
        CommandAction(shell::ID_REMOVE_ITEMS), &QAction::triggered, this, &CMainFrame::RemoveSelectedRows);
    connect(CommandAction(shell::ID_FILE_OPEN), &QAction::triggered, this, [this] {
        if (CTolvaneDoc* document = m_app.GetDocument())
            document->OnFileOpen();
    });
    connect(CommandAction(shell::ID_APP_ABOUT), &QAction::triggered, this, [this] { m_app.OnAppAbout(); });
    connect(
        CommandAction(shell::ID_FILE_SETTINGS), &QAction::triggered, this, [this] { m_app.OnSettings(); });
    connect(CommandAction(shell::ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);

    // The show/hide commands carry a check mark that follows the bar.
    QAction* toolBarCommand = CommandAction(shell::ID_VIEW_TOOLBAR);
    QAction* statusBarCommand = CommandAction(shell::ID_VIEW_STATUS_BAR);
    toolBarCommand->setCheckable(true);
    toolBarCommand->setChecked(true);
    statusBarCommand->setCheckable(true);
    statusBarCommand->setChecked(true);
    connect(toolBarCommand, &QAction::toggled, this, [this](bool on) { m_wndToolBar->setVisible(on); });
    connect(statusBarCommand, &QAction::toggled, this, [this](bool on) { m_wndStatusBar->setVisible(on); });

    // The keyboard table: Ctrl+O opens (through the command, so it follows its enabling); Ctrl+N
    // makes a new document, Ctrl+S saves nothing, Ctrl+P prints the view. The editing keys of the
    // table belong to no command and do nothing.
    CommandAction(shell::ID_FILE_OPEN)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    auto addKey = [this](const QKeySequence& key, auto handler) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    addKey(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { m_app.OnFileNew(); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (CTolvaneDoc* document = m_app.GetDocument())
            document->OnSaveDocument();
    });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        if (m_view)
            m_view->OnFilePrint();
    });
}

void CMainFrame::CreateMenu()
{
    QMenuBar* bar = menuBar();
    for (const shell::MenuDef& menuDef : shell::kMenus) {
        QMenu* menu = bar->addMenu(FromUtf8(menuDef.title));
        // The file menu's two separators frame the recent-file list: both are shown, even empty.
        menu->setSeparatorsCollapsible(false);
        bool recentFilesBefore = false;
        for (std::size_t i = 0; i < menuDef.count; ++i) {
            const shell::CommandId id = menuDef.items[i];
            if (id == shell::ID_SEPARATOR) {
                QAction* separator = menu->addSeparator();
                if (recentFilesBefore)
                    m_recentFilesEnd = separator;
                recentFilesBefore = false;
            } else if (id == shell::ID_FILE_MRU_FILE1) {
                m_fileMenu = menu;
                recentFilesBefore = true;
            } else {
                menu->addAction(CommandAction(id));
            }
        }
        if (std::string_view(menuDef.title) == "操作")
            AddImportFormatMenu(*menu);
    }
}

void CMainFrame::AddImportFormatMenu(QMenu& menu)
{
    QMenu* formats = menu.addMenu(QStringLiteral("取込形式"));
    auto* group = new QActionGroup(formats);
    const ImportFormat kinds[] = {ImportFormat::Wav, ImportFormat::Flac};
    const char* names[] = {"WAV", "FLAC"};
    for (int i = 0; i < 2; ++i) {
        QAction* action = formats->addAction(QString::fromUtf8(names[i]));
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind = kinds[i]] { SetImportFormat(kind); });
        m_importFormatActions[i] = action;
    }
    m_importFormat = ImportFormatFromProfile(m_app.GetProfile().GetString(
        kImportSection, kImportFormatKey, ImportFormatProfileValue(ImportFormat::Wav)));
    m_importFormatActions[m_importFormat == ImportFormat::Flac ? 1 : 0]->setChecked(true);
}

void CMainFrame::SetImportFormat(ImportFormat format)
{
    m_importFormat = format;
    m_importFormatActions[format == ImportFormat::Flac ? 1 : 0]->setChecked(true);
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
    for (const shell::CommandId id : shell::kToolBar) {
        if (id == shell::ID_SEPARATOR) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = CommandAction(id);
        if (!action)
            return false;
        m_wndToolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    return true;
}

QAction* CMainFrame::CommandAction(shell::CommandId id) const
{
    for (std::size_t i = 0; i < shell::kCommands.size(); ++i) {
        if (shell::kCommands[i].id == id)
            return m_actions[i];
    }
    return nullptr;
}

platform::Dialogs& CMainFrame::GetDialogs() const
{
    return m_app.GetDialogs();
}

platform::Profile& CMainFrame::GetProfile() const
{
    return m_app.GetProfile();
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

// --- Player state and transport.

void CMainFrame::SetPlayerState(PlayerState state)
{
    m_playerState.store(state);
    ApplyStateToCommands(state);
}

void CMainFrame::ApplyStateToCommands(PlayerState state)
{
    // The menu items and the tool-bar buttons are the same actions: one switch sets both, and a
    // disabled action cannot be carried out from the menu, the bar or the keyboard.
    for (const shell::CommandId id : shell::kStateCommands) {
        if (QAction* action = CommandAction(id))
            action->setEnabled(shell::IsCommandEnabled(state, id));
    }
    for (QAction* action : m_recentFileActions)
        action->setEnabled(state != PlayerState::Importing);
    if (m_wndStatusBar) {
        const bool seekable = state == PlayerState::Playing || state == PlayerState::Paused;
        if (m_wndStatusBar->IsSeekable() && !seekable)
            m_wndStatusBar->ShowEmpty();
        m_wndStatusBar->SetSeekable(seekable);
    }
    if (state == PlayerState::Stopped && m_view)
        m_view->SendMessage(platform::UM_CLEAR_SPECTRUM, 0, 0);
}

void CMainFrame::OnPlay()
{
    // A seek while paused closed the halted device: playing on starts it afresh.
    if (GetPlayerState() == PlayerState::Paused && m_player->m_hWaveOut != nullptr) {
        // Resume the halted device where it stopped: what was queued at the pause is still heard.
        SetPlayerState(PlayerState::Playing);
        m_player->TogglePauseDisc();
        return;
    }
    // An empty list plays nothing (an empty path is no CD track).
    if (m_itemCount.load() <= 0)
        return;
    PlayFrom(m_currentItem.load(), m_player->IsOpen());
}

void CMainFrame::OnPause()
{
    switch (GetPlayerState()) {
    case PlayerState::Playing:
        SetPlayerState(PlayerState::Paused);
        m_player->TogglePauseDisc();
        break;
    case PlayerState::Paused:
        OnPlay();
        break;
    default:
        break;
    }
}

void CMainFrame::OnStop()
{
    // The player is the import's while it runs: Stop only asks the job to end, and the job
    // shows what it wrote.
    if (GetPlayerState() == PlayerState::Importing) {
        if (m_importJob)
            m_importJob->StopImport();
        return;
    }
    StopPlayback();
    OpenCurrentItem();
}

void CMainFrame::StopPlayback()
{
    SetPlayerState(PlayerState::Stopped);
    m_player->Stop();
    m_player->ClearQueued();
}

void CMainFrame::OnCdImport()
{
    // The command is disabled while a job runs; the job owns m_player until it ends.
    if (m_importJob && m_importJob->IsRunning())
        return;
    // Opening the drive closes what plays, and the rows are replaced: the sound stops first.
    StopPlayback();
    AbandonDiscLookup();

    const char letter = OpenDiscDrive();
    if (letter == 0)
        return;

    std::uint32_t first = 0;
    std::uint32_t last = 0;
    m_player->GetAudioTrackRange(&first, &last);

    // The disc's own titles, if it has any, until the job has looked the disc up.
    std::string title(cdimport::kDefaultTitle);
    if (!cdimport::DiscTitle(*m_player).empty())
        title = cdimport::WindowTitle(*m_player);
    setWindowTitle(QString::fromStdString(title));

    m_view->GetListCtrl().DeleteAllItems();
    for (std::uint32_t n = first; n <= last && n != 0; ++n) {
        const std::string text = cdimport::TrackTitle(*m_player, static_cast<int>(n));
        m_view->AddItem(text, text, cdimport::CdTrackPath(letter, static_cast<int>(n)));
    }

    // After the title and the rows: the job's own changes come after these. The state changes
    // here already, so that a click queued while the drive was opened finds every transport
    // command and the playlist shut before the job first reaches the GUI thread.
    if (!m_importJob)
        m_importJob = std::make_unique<CdImportJob>();
    SetPlayerState(PlayerState::Importing);
    if (!m_importJob->Start(GetImportWindow()))
        SetPlayerState(PlayerState::Stopped);
}

void CMainFrame::OpenCurrentItem()
{
    const std::string path = m_view ? m_view->GetItemPath(m_currentItem.load()) : std::string();
    // A row that cannot be opened leaves nothing open; Play then names it and moves on.
    if (path.empty())
        m_player->CloseFile();
    else if (!m_player->Open(path))
        std::fprintf(stderr, "tolvane: player: \"%s\" could not be opened for playing\n", path.c_str());
}

void CMainFrame::SelectRow(int row)
{
    m_currentItem.store(row);
    if (m_view)
        m_view->GetListCtrl().SetItemSelected(row);
}

void CMainFrame::PlayFrom(int row, bool opened)
{
    for (int r = std::max(row, 0); r < m_itemCount.load(); ++r) {
        SelectRow(r);
        if (StartRow(r, opened && r == row)) {
            SetPlayerState(PlayerState::Playing);
            QueueFollowingRow();
            return;
        }
    }
    EndOfList();
}

bool CMainFrame::StartRow(int row, bool opened)
{
    const std::string path = m_view ? m_view->GetItemPath(row) : std::string();
    if (!opened && (path.empty() || !m_player->Open(path))) {
        ReportUnplayable(row, path, "it cannot be opened");
        return false;
    }
    if (!m_player->Start(m_player->m_sourceFormat, kPlayBufferMs)) {
        ReportUnplayable(row, path, "the sound output cannot play it");
        return false;
    }
    return true;
}

void CMainFrame::ReportUnplayable(int row, const std::string& path, const char* reason)
{
    const std::string name = m_view ? m_view->GetListCtrl().GetItemText(row, 0) : path;
    std::fprintf(stderr, "tolvane: player: skipping row %d \"%s\" (%s): %s\n", row + 1, name.c_str(),
        path.c_str(), reason);
    if (m_wndStatusBar)
        m_wndStatusBar->ShowOutcome("再生できません: " + name);
}

void CMainFrame::QueueFollowingRow()
{
    const int next = m_currentItem.load() + 1;
    if (!m_view || next >= m_itemCount.load()) {
        m_player->ClearQueued();
        return;
    }
    const std::string path = m_view->GetItemPath(next);
    // A CD track follows a track of the same disc, and a file a file of the same format, without a
    // gap; any other row starts on a fresh device when its turn comes.
    if (path.empty() || CDDAFile::IsTrackName(path) != m_player->IsDeviceOpen() || !m_player->QueueNext(path))
        m_player->ClearQueued();
}

void CMainFrame::EndOfList()
{
    // The list does not repeat: back to row 0, stopped.
    SendMessage(platform::UM_SELECT_ITEM, 0, 0);
    SetPlayerState(PlayerState::Stopped);
    m_player->Stop();
    m_player->ClearQueued();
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
    return FormatTime(m_player->GetPositionMs());
}

std::string CMainFrame::GetLengthText() const
{
    return FormatTime(m_player->GetLengthMs());
}

// --- Message handlers.

platform::LResult CMainFrame::OnWaveOutDone(platform::WParam, platform::LParam header)
{
    // Buffers that come back after Pause or Stop change nothing.
    if (GetPlayerState() != PlayerState::Playing || !m_view)
        return 0;
    // The header's data is the engine's copy of the block just queued; a short one fills the rest
    // of the feed with zeros and nothing beyond it is read.
    const auto* returned = reinterpret_cast<const platform::WAVEHDR*>(header);
    if (returned && returned->lpData) {
        // The blocks are in the open device's format (taken as 16-bit stereo without one).
        const platform::WAVEFORMATEX& format = m_player->m_format;
        const SampleFormat layout = format.nBlockAlign == 0
            ? SampleFormat {}
            : SampleFormat {format.wFormatTag, format.nChannels, format.wBitsPerSample, format.nBlockAlign};
        m_player->ReadNotice(*returned, [this, &layout](const void* copy, std::uint32_t length) {
            m_feed->CopyFrom(std::span(static_cast<const std::byte*>(copy), copy ? length : 0), layout);
        });
    }
    m_view->AnalyseFeed();
    m_view->RedrawSpectrum();
    UpdatePlayProgress();
    return 0;
}

platform::LResult CMainFrame::OnSelectItem(platform::WParam row, platform::LParam advance)
{
    if (advance == 0)
        m_currentItem.store(static_cast<int>(row));
    else if (m_currentItem.load() < m_itemCount.load())
        m_currentItem.store(m_currentItem.load() + 1);
    if (m_view)
        m_view->GetListCtrl().SetItemSelected(m_currentItem.load());
    OpenCurrentItem();
    return 0;
}

platform::LResult CMainFrame::OnStartPlayback(platform::WParam, platform::LParam)
{
    if (m_itemCount.load() > 0)
        PlayFrom(m_currentItem.load(), m_player->IsOpen());
    return 0;
}

platform::LResult CMainFrame::OnPickItem(platform::WParam, platform::LParam row)
{
    SendMessage(platform::UM_SELECT_ITEM, static_cast<platform::WParam>(row), 0);
    return 0;
}

platform::LResult CMainFrame::OnSourceEnd(platform::WParam wparam, platform::LParam playNumber)
{
    // An end posted just before Pause, Stop or the start of another row arrives after it: the
    // user's command wins, and the list neither advances nor starts again.
    if (GetPlayerState() != PlayerState::Playing
        || static_cast<std::uint32_t>(playNumber) != m_player->PlayNumber())
        return 0;
    const int next = m_currentItem.load() + 1;
    if (wparam == CWaveOut::kNextSourcePlays) {
        // The queued row is being heard now: the highlight follows, and the row after it queues.
        if (next < m_itemCount.load())
            SelectRow(next);
        QueueFollowingRow();
        return 0;
    }
    if (next < m_itemCount.load())
        PlayFrom(next, false);
    else
        EndOfList();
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

// --- Window events.

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Cancels the exchange under way and waits for the lookup's thread, which then ends at once.
    m_discLookup.reset();
    StopImportJob();
    QMainWindow::closeEvent(event);
}

char CMainFrame::OpenDiscDrive()
{
    // Settings saved since the last lookup count for this one.
    m_app.ApplyLookupSettings();
    char letter = 0;
    bool ok = false;
    {
        const WaitCursor wait;
        letter = FindCDDrive({}, 'C');
        ok = m_player->OpenDrive(letter);
    }
    if (!ok) {
        GetDialogs().MessageBox(cdimport::kUnreadableText, cdimport::kUnreadableCaption, platform::MB_OK);
        return 0;
    }
    return letter;
}

void CMainFrame::StopImportJob()
{
    if (!m_importJob)
        return;
    // The job may be waiting for this thread in a call: the stop releases it (its calls now return
    // false) so that it reaches its next stop check; the window's own queue closes with it.
    m_importJob->RequestStop();
    m_messages.Close();
    m_importJob->Wait();
    m_importJob.reset();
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
    // Each dropped file or folder is opened by name, one after the other: into the playlist and
    // the recent-file list.
    for (const std::string& path : paths)
        m_app.OpenDocumentFile(path);
}
