#pragma once

#include <cstdint>

class CMainFrame;
class CTolvaneApp;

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
