#pragma once

#include <QMainWindow>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cdimport/ImportFormat.h"
#include "platform/ui/MessageOwner.h"
#include "platform/ui/qt/QtMessageOwner.h"
#include "shell/CddaPlayer.h"
#include "shell/CommandIds.h"
#include "shell/DiscCommands.h"
#include "shell/ListCtrlRows.h"
#include "shell/PlaybackController.h"
#include "shell/PlaybackFrame.h"
#include "shell/PlayerState.h"
#include "shell/PlaylistStore.h"
#include "shell/RemoteWindow.h"
#include "shell/SoundFileList.h"

namespace cdaudio {
class CDDAFile;
}
class CRecoderStatusBar;
class CTolvaneApp;
class CTolvaneView;
class CdImportJob;
class FrameImportWindow;
class PlayingDiscLookup;
class QAction;
class QMenu;
class QToolBar;
class SpectrumFeed;

namespace platform {
class Dialogs;
class Profile;
} // namespace platform

namespace shell {
class CommandTable;
} // namespace shell

// The main window: owns the player (the one CDDAFile of the run), the spectrum feed, the status bar,
// the tool bar and the menu, and the parts that do the work: the playback controller (player
// state, current row, seeking, gapless queueing), the disc commands (CD取込, CD再生) and the command
// table. The transport operations here are the controller's, under the names the rest of the
// program calls them by.
//
// The frame is the engine's MessageOwner: the engine posts MM_WOM_DONE and UM_SOURCE_END from its
// callback thread, the player posts UM_SET_PROGRESS from the import job's; every message is
// handled by WindowProc on the GUI thread, in the order posted.
//
// Threads: GUI thread only, except PostMessage, SendMessage and GuiCalls(); a worker reaches the
// window through those. m_playerState, m_itemCount and m_currentItem are atomics read by any
// thread.
class CMainFrame : public QMainWindow,
                   public platform::MessageOwner,
                   private shell::PlaybackFrame,
                   private shell::RemoteWindow {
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
    // A row that starts playing: "再生中: title" on the status line and its title in the title bar.
    void ShowNowPlaying();
    // What the status line said of work now over gives way: "再生中" of the row playing again (with
    // its new title), else "レディ".
    void ShowNowPlayingAgain();
    // The window closes: its size and place are kept for the next run (Create restores them).
    void RememberGeometry();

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

    // --- Player state and transport: the playback controller's (shell/PlaybackController.h),
    // which a remote control drives as the menu does.
    shell::PlaybackController& Playback() override { return m_playback; }
    // The window as a desktop remote control drives it (shell/RemoteWindow.h).
    shell::RemoteWindow& Remote() { return *this; }
    void SetPlayerState(PlayerState state) { m_playback.SetState(state); }
    PlayerState GetPlayerState() const { return m_playback.State(); }
    void OpenCurrentItem() { m_playback.OpenCurrentItem(); }
    std::string GetPositionText() const;
    std::string GetLengthText() const;
    // "%02d:%02d:%03d" of minutes (past 59 too: "75:03:200"), seconds and milliseconds.
    static std::string FormatTime(std::uint32_t ms);
    void OnPlay() { m_playback.Play(); }
    void OnPause() { m_playback.Pause(); }
    void OnStop() { m_playback.Stop(); }
    void StopPlayback() { m_playback.StopPlayback(); }
    void PlayRow(int row) { m_playback.PlayRow(row); }
    void PlayAdjacent(int step) { m_playback.PlayAdjacent(step); }
    void PlaySelected() { m_playback.PlaySelected(); }
    void SeekTo(std::uint32_t ms) { m_playback.SeekTo(ms); }
    void SeekBy(std::int64_t deltaMs) { m_playback.SeekBy(deltaMs); }
    void UpdatePlayProgress() { m_playback.UpdatePlayProgress(); }

    // --- The disc commands (shell/DiscCommands.h).
    void OnCdImport() { m_discCommands.CdImport(); }
    void OnCdPlay() { m_discCommands.CdPlay(); }
    void AbandonDiscLookup() { m_discCommands.AbandonDiscLookup(); }
    // At the end of the run, out of every event loop: an import asked to stop (停止) ends as it
    // ends then, its last files finished. Nothing without one.
    void FinishStoppedImport() { m_discCommands.FinishStoppedImport(); }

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

    // --- Playlist editing (MainFramePlaylist.cpp).
    // Removes the selected rows (Delete); removing the row being played stops it first.
    void RemoveSelectedRows();
    // ファイル > 一覧をクリア (Ctrl+N): what plays stops, and the list is emptied.
    void ClearList();
    // A row dragged from `from` to `to`: the current row stays the same item.
    void OnRowMoved(int from, int to);
    // A file's row became the `added` + 1 tracks of the album it carries: the current row stays
    // the same item.
    void OnRowExpanded(int row, int added);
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
    // The recent-file entries of the file menu, after the list changed.
    void UpdateRecentFileMenu();
    // Files chosen in a file dialog go into the recent-file list, but those refused unopened.
    void AddRecentFiles(const std::vector<std::string>& chosen, const shell::SoundFiles& refusals);
    // The album folder an import wrote goes into the recent-file list.
    void NoteImportedAlbum(const std::string& folder);

    // --- Parts for the view, the document and the import job.
    CTolvaneView* GetActiveView() const { return m_view; }
    CRecoderStatusBar* GetStatusBar() const { return m_wndStatusBar; }
    QToolBar* GetToolBar() const { return m_wndToolBar; }
    platform::Dialogs& GetDialogs() const;
    platform::Profile& GetProfile() const;
    // The command line's --accuraterip-url, for the import.
    std::optional<std::string> CommandLineAccurateRipUrl() const;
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
    std::unique_ptr<cdaudio::CDDAFile> m_player; // the one player of the run, made in the constructor
    std::string m_importFolder; // last folder chosen for a CD import
    ImportFormat m_importFormat = ImportFormat::Wav; // what an import writes, kept in the profile
    std::unique_ptr<SpectrumFeed> m_feed; // filled from each returned buffer, read by the view
    CRecoderStatusBar* m_wndStatusBar = nullptr; // owned by Qt (child of the frame)
    QToolBar* m_wndToolBar = nullptr; // owned by Qt (child of the frame)

private:
    // Declared before the names below that refer into the controller.
    shell::CddaPlayer m_playerControl;
    shell::ListCtrlRows m_rows;
    shell::PlaybackController m_playback;
    shell::DiscCommands m_discCommands;

public:
    std::atomic<PlayerState>& m_playerState; // the controller's state
    std::atomic<int>& m_currentItem; // the controller's current row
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
    // --- PlaybackFrame: what the controller shows.
    void StateChanged(PlayerState state) override;
    void ShowUnplayable(const std::string& name) override;
    void ShowOutputFailure(const platform::WaveOutOpenError& error) override;
    void ShowPartlyPlayed(const std::string& name) override;
    void ShowPlayPosition(std::uint32_t positionMs, std::uint32_t lengthMs) override;
    void RedrawSpectrum() override;
    void StopImport() override { m_discCommands.StopImport(); }

    // --- RemoteWindow (MainFrameRemote.cpp).
    const PlaylistModel& Playlist() const override;
    int VolumeLevel() const override;
    void SetVolumeLevel(int level) override;
    void Raise(const std::string& activationToken) override;
    void Quit() override;
    shell::CommandRefusal OpenFiles(const std::vector<std::string>& paths) override;
    void SetObserver(shell::PlaybackObserver* observer) override;

    void CreateCommands();
    bool CreateToolBar();
    void CreateKeys();

    CTolvaneView* m_view = nullptr; // owned by Qt (central widget)
    std::unique_ptr<shell::CommandTable> m_commands;
    QMenu* m_fileMenu = nullptr; // owned by the menu bar
    QAction* m_recentFilesEnd = nullptr; // the separator after the recent-file entries
    std::vector<QAction*> m_recentFileActions; // owned by the frame
    shell::PlaybackObserver* m_remoteObserver = nullptr;
    bool m_volumeWatched = false; // the slider's moves reach m_remoteObserver
    std::uint64_t m_announcedRow = 0; // id of the row "再生中" was last shown for, 0 for none
    bool m_warningShown = false; // a row of this run could not play, or only in part
};
