#pragma once

#include <QMainWindow>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cdimport/ImportFormat.h"
#include "platform/ui/MessageOwner.h"
#include "platform/ui/qt/QtMessageOwner.h"
#include "shell/CommandIds.h"
#include "shell/PlayerState.h"
#include "shell/PlaylistStore.h"
#include "shell/SoundFileList.h"

class CDDAFile;
class CRecoderStatusBar;
class CTolvaneApp;
class CTolvaneView;
class CdImportJob;
class FrameImportWindow;
class PlayingDiscLookup;
class QAction;
class QMenu;
class QToolBar;
struct SpectrumFeed;

namespace cdimport {
struct FoundTitles;
} // namespace cdimport

namespace platform {
class Dialogs;
class Profile;
} // namespace platform

// The main window: owns the player (the one CDDAFile of the run), the spectrum feed, the status bar
// and the tool bar; holds the player state and the playlist cursor; carries out Play, Pause and
// Stop and turns the engine's notices into display updates and playlist advances.
//
// The frame is the engine's MessageOwner: the engine posts MM_WOM_DONE and UM_SOURCE_END from its
// callback thread, the player posts UM_SET_PROGRESS from the import job's; every message is
// handled by WindowProc on the GUI thread, in the order posted.
//
// Threads: GUI thread only, except PostMessage, SendMessage and GuiCalls(); a worker reaches the
// window through those. m_playerState, m_itemCount and m_currentItem are atomics read by any
// thread.
class CMainFrame : public QMainWindow, public platform::MessageOwner {
    Q_OBJECT

    // Declared first: destroyed last, after the player whose notices it carries.
    platform::QtMessageOwner m_messages;
    CTolvaneApp& m_app;

public:
    // The template makes the frame, then calls Create(), then the view's first initial update
    // (InitialUpdateFrame), then shows it.
    explicit CMainFrame(CTolvaneApp& app);
    ~CMainFrame() override;

    // The creation handler: makes the view first (CTolvaneView(*this, this) as central widget),
    // then the status bar, the progress position 0, the tool bar and menu, the size 1000 x 500 and
    // the title. False when a part could not be made.
    bool Create();
    // Runs the view's initial update (again each time a document is opened by name or made new).
    void InitialUpdateFrame();

    // --- MessageOwner: messages to this window, from any thread.
    bool PostMessage(platform::MessageId message, platform::WParam wparam, platform::LParam lparam) override;
    platform::LResult SendMessage(
        platform::MessageId message, platform::WParam wparam, platform::LParam lparam) override;
    // The window's way onto the GUI thread, the one its messages take; closed once the window
    // begins closing.
    platform::GuiCallQueue& GuiCalls() { return m_messages.Calls(); }

    // Dispatch of the message table; GUI thread.
    platform::LResult WindowProc(
        platform::MessageId message, platform::WParam wparam, platform::LParam lparam);

    // --- Player state and transport.
    void SetPlayerState(PlayerState state);
    PlayerState GetPlayerState() const { return m_playerState.load(); }
    void OpenCurrentItem();
    std::string GetPositionText() const;
    std::string GetLengthText() const;
    // "%02d:%02d:%03d" of minutes (past 59 too: "75:03:200"), seconds and milliseconds.
    static std::string FormatTime(std::uint32_t ms);

    void OnPlay();
    void OnPause();
    void OnStop();
    // Stops the sound and sets Stopped: what every path that empties or replaces the playlist
    // does first (a new document, File > Open, the CD import). The current row stays open.
    void StopPlayback();
    // The CD import command: lists the disc's tracks and, when the disc brought no titles, starts
    // the import job (cdimport/CdImportJob.h) on the frame's ImportWindow.
    void OnCdImport();
    // 操作 > CD再生 (CdPlay.cpp): lists the first drive's audio tracks, copies nothing, and plays
    // from row 0 at once, under the disc's CD-Text titles or "トラック n". A disc without them is
    // looked up meanwhile on the lookup's thread (the first CDDB match that reads); the titles found
    // replace the rows' texts and file names and the window title, as the import sets it, without
    // touching what plays; none found says so on the status line.
    void OnCdPlay();
    // The titles CD再生 looks up will not be put in: the list they were for is going (a new
    // document, files opened, an import, another CD再生).
    void AbandonDiscLookup();

    // --- Message handlers (all return 0).
    platform::LResult OnWaveOutDone(platform::WParam device, platform::LParam header);
    platform::LResult OnSelectItem(platform::WParam row, platform::LParam advance);
    platform::LResult OnStartPlayback(platform::WParam wparam, platform::LParam lparam);
    platform::LResult OnPickItem(platform::WParam wparam, platform::LParam row);
    platform::LResult OnSourceEnd(platform::WParam wparam, platform::LParam playNumber);
    platform::LResult OnSetProgress(platform::WParam position, platform::LParam lparam);

    // Files dropped on the window: added to the playlist (folders by their WAV files), and the
    // first plays when nothing is playing.
    void OnDropFiles(const std::vector<std::string>& paths);

    // --- Playlist and seeking (MainFramePlaylist.cpp).
    // Plays `row` from its start, whatever plays or pauses now; nothing for a row out of range or
    // during an import.
    void PlayRow(int row);
    // The previous (-1) or next (+1) row plays; nothing past either end.
    void PlayAdjacent(int step);
    // The selected row plays (Enter, a double click).
    void PlaySelected();
    // Moves the play position of the item playing or paused; a pause stays a pause.
    void SeekTo(std::uint32_t ms);
    void SeekBy(std::int64_t deltaMs);
    // Removes the selected rows; removing the row being played stops it first.
    void RemoveSelectedRows();
    // A row dragged from `from` to `to`: the current row stays the same item.
    void OnRowMoved(int from, int to);
    // Appends the sound files of `paths` in one batch (a folder gives its sound files in name
    // order; a FIFO or device is refused unopened); row 0 is opened when the list was empty, and
    // with `playFirst` the first new row plays when nothing plays. What the paths gave.
    shell::SoundFiles AddFiles(const std::vector<std::string>& paths, bool playFirst);
    // The file rows to keep for the next run (CD tracks are not kept), the selected one and, while
    // it plays or pauses, its position.
    PlaylistStore::Contents KeptPlaylist();
    // Appends the kept rows and opens the selected one without playing; only while Stopped.
    void RestorePlaylist(const PlaylistStore::Contents& kept);
    // ファイル > 追加: the file dialog, then AddFiles without playing.
    void OnFileAdd();
    // The status bar's pane shows the play position while Playing or Paused.
    void UpdatePlayProgress();
    // The recent-file entries of the file menu, after the list changed.
    void UpdateRecentFileMenu();

    // --- Parts for the view, the document and the import job.
    CTolvaneView* GetActiveView() const { return m_view; }
    CRecoderStatusBar* GetStatusBar() const { return m_wndStatusBar; }
    QToolBar* GetToolBar() const { return m_wndToolBar; }
    platform::Dialogs& GetDialogs() const;
    platform::Profile& GetProfile() const;
    // The frame as the import job sees it, made on first use.
    FrameImportWindow& GetImportWindow();
    // Keeps the folder chosen for an import, for this run and the next.
    void SetImportFolder(const std::string& folder);
    // The action of a menu or tool-bar command (nullptr for an id without one).
    QAction* CommandAction(shell::CommandId id) const;
    // What the next CD import writes: the radio item and the profile follow. GUI thread.
    void SetImportFormat(ImportFormat format);

    // Members shared with the view, the playlist and the import window (names as the program had
    // them on the old platform).
    std::atomic<int> m_itemCount {0}; // written only by the view's AddItem
    std::unique_ptr<CDDAFile> m_player; // the one player of the run, made in the constructor
    std::string m_importFolder; // last folder chosen for a CD import
    ImportFormat m_importFormat = ImportFormat::Wav; // what an import writes, kept in the profile
    QAction* m_importFormatActions[2] {}; // 操作 > 取込形式: WAV, FLAC
    std::unique_ptr<SpectrumFeed> m_feed; // filled from each returned buffer, read by the view
    CRecoderStatusBar* m_wndStatusBar = nullptr; // owned by Qt (child of the frame)
    QToolBar* m_wndToolBar = nullptr; // owned by Qt (child of the frame)
    std::atomic<PlayerState> m_playerState {PlayerState::Stopped};
    std::atomic<int> m_currentItem {0}; // written only by OnSelectItem
    // The running CD import, if any (cdimport/CdImportJob.h), and the window it works on; the job
    // goes first. Closing the window asks the job to stop and waits for it.
    std::unique_ptr<FrameImportWindow> m_importWindow;
    std::unique_ptr<CdImportJob> m_importJob;
    // CD再生's title lookup, made on first use; closing the window cancels it and waits for its
    // thread.
    std::unique_ptr<PlayingDiscLookup> m_discLookup;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateCommands();
    void CreateMenu();
    // 操作 > 取込形式: WAV or FLAC as radio items, chosen as the profile says.
    void AddImportFormatMenu(QMenu& menu);
    bool CreateToolBar();
    void ApplyStateToCommands(PlayerState state);
    void CreateKeys();
    // Makes `row` the current row and highlights it, opening nothing.
    void SelectRow(int row);
    // Plays from `row` on: each row that cannot be opened (or, when `opened`, the open first one)
    // or whose format the output refuses is named on the status line and stderr and skipped.
    // When none plays: Stopped on row 0, without looping.
    void PlayFrom(int row, bool opened);
    bool StartRow(int row, bool opened);
    void ReportUnplayable(int row, const std::string& path, const char* reason);
    // Opens the row after the current one behind it, so that it follows without a gap.
    void QueueFollowingRow();
    // After the last row: row 0 selected and open, Stopped.
    void EndOfList();
    void StopImportJob();
    // For CD取込 and CD再生: the lookup settings saved since the last lookup are taken, and the first
    // CD drive is opened under the wait cursor; its letter, or 0 after "CDが読めません" was shown.
    char OpenDiscDrive();
    // The titles CD再生 looked up, for the rows of the disc in drive `letter` listed then.
    void ShowDiscTitles(char letter, std::uint32_t discId, const cdimport::FoundTitles& found);

    CTolvaneView* m_view = nullptr; // owned by Qt (central widget)
    std::array<QAction*, shell::kCommands.size()> m_actions {};
    QMenu* m_fileMenu = nullptr; // owned by the menu bar
    QAction* m_recentFilesEnd = nullptr; // the separator after the recent-file entries
    std::vector<QAction*> m_recentFileActions; // owned by the frame
};
