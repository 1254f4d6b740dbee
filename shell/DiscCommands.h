#pragma once

#include <cstdint>

class CMainFrame;
class CTolvaneApp;

namespace platform {
class QtMessageOwner;
} // namespace platform

namespace cdimport {
struct FoundTitles;
} // namespace cdimport

namespace shell {

class PlaybackController;
class PlaylistRows;

// The commands that read a disc: CD取込 (lists the disc's tracks and starts the import job on the
// frame's import window) and CD再生 (lists the first drive's audio tracks and plays them at once,
// looking titles up meanwhile), and the opening of the drive they share. The import job and the
// lookup are the frame's (m_importJob, m_discLookup); these commands start them.
//
// Threads: GUI thread only.
class DiscCommands {
public:
    DiscCommands(CMainFrame& frame, CTolvaneApp& app, PlaybackController& playback, PlaylistRows& rows);
    DiscCommands(const DiscCommands&) = delete;
    DiscCommands& operator=(const DiscCommands&) = delete;

    // CD取込: the sound stops, the disc's tracks are listed under its own titles, and the job starts
    // (it looks the disc up and names the rows itself).
    void CdImport();
    // CD再生: lists the first drive's audio tracks, copies nothing, and plays from row 0 at once,
    // under the disc's CD-Text titles or "トラック n". A disc without them is looked up meanwhile on
    // the lookup's thread (the first CDDB match that reads); the titles found replace the rows'
    // texts and file names and the window title, as the import sets it, without touching what
    // plays; none found says so on the status line. Only while Stopped.
    void CdPlay();
    // The titles CD再生 looks up will not be put in: the list they were for is going (a new
    // document, files opened, an import, another CD再生).
    void AbandonDiscLookup();

    // 停止: a lookup of CD再生 under way ends at once, its titles no longer wanted; the rows keep
    // their "トラック n".
    void StopLookup();
    // 停止 during an import: the job stops at its next block.
    void StopImport();
    // Out of every event loop: an import asked to stop ends as it ends after 停止, its last files
    // finished; its calls are carried out meanwhile.
    void FinishStoppedImport();
    // The window closes: the lookup's exchange is cancelled and its thread waited for; the import
    // job is asked to stop at its next block and waited for, `windowQueue` closing meanwhile so
    // that a call of the job that waits for the window is released.
    void EndWork(platform::QtMessageOwner& windowQueue);

private:
    // The lookup settings saved since the last lookup are taken, and the first CD drive is opened
    // under the wait cursor; its letter, or 0 after "CDが読めません" was shown.
    char OpenDiscDrive();
    // The titles CD再生 looked up, for the rows of the disc in drive `letter` listed then.
    void ShowDiscTitles(char letter, std::uint32_t discId, const cdimport::FoundTitles& found);

    CMainFrame& m_frame;
    CTolvaneApp& m_app;
    PlaybackController& m_playback;
    PlaylistRows& m_rows;
};

} // namespace shell
