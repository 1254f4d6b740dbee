#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/CommandLineInfo.h"
#include "shell/RecentFileList.h"

class CMainFrame;
class CTolvaneDoc;

namespace platform {
class Dialogs;
class Profile;
} // namespace platform

// The application object: start-up, the one document, frame and view of the run, the about
// command and the opening of documents by name. Made after the QApplication; the dialogs and the
// profile are given so that tests can answer the dialogs and keep their own settings; the playlist
// is kept in `playlistFile` between runs (nowhere when it is empty).
//
// Threads: GUI thread only.
class CTolvaneApp {
public:
    static constexpr std::size_t kRecentFiles = 4;

    CTolvaneApp(std::unique_ptr<platform::Dialogs> dialogs, std::unique_ptr<platform::Profile> profile,
        std::string playlistFile = {});
    ~CTolvaneApp();
    CTolvaneApp(const CTolvaneApp&) = delete;
    CTolvaneApp& operator=(const CTolvaneApp&) = delete;

    // Loads the profile, makes the document, frame and view, hands the CDDB settings to the
    // player, shows the window, then lists the kept playlist (which does not play) and carries
    // out the command line (the named files as one batch). False when the frame could
    // not be made or the named document could not be opened. The wave output and the disc images of the
    // command line are set up before this (main()).
    bool InitInstance(const CCommandLineInfo& commandLine);

    // The end of the run, after the event loop: keeps the playlist for the next one.
    void ExitInstance();

    // The about command: runs the about box modally.
    void OnAppAbout();
    // The settings command: runs the settings dialog modally; what it saved takes effect at once
    // where it can (the audio output for the next item, the volume now), except where the command
    // line chose for this run.
    void OnSettings();
    // Hands the CDDB and music database settings in force to the player: the command line's URLs
    // over the profile over the defaults. At start-up and before each lookup, never while the
    // import job uses the player.
    void ApplyLookupSettings();
    // --accuraterip-url, which wins over the profile's [AccurateRip] ServerUrl for the run.
    const std::optional<std::string>& CommandLineAccurateRipUrl() const
    {
        return m_commandLine.accurateRipUrl;
    }
    // A new document (Ctrl+N): the playlist and the player are not touched; the view's initial
    // update runs again.
    void OnFileNew();
    // Opens a file or folder by name (a drop, the recent-file list): OpenDocumentFiles of one.
    bool OpenDocumentFile(const std::string& name);
    // Opens files and folders by name as one action (the command line, a drop): each full path
    // becomes the document's name in turn and enters the recent-file list, and their sound files
    // join the playlist, the first playing when nothing plays. The recent-file list and the
    // profile are written once for the lot. What cannot be opened (a missing file, a FIFO or
    // device, a folder without a sound file) is told on stderr and in one message box, and the
    // rest go on. How many names were opened.
    int OpenDocumentFiles(const std::vector<std::string>& names);
    // Files and folders opened, or an album folder imported: first in the recent-file list (in
    // turn, so the last is first) and in the file menu.
    void AddRecentFiles(const std::vector<std::string>& paths);
    // A recent-file entry chosen: opened as OpenDocumentFile does; an entry that no longer exists
    // says so in the status line and leaves the list.
    void OpenRecentFile(const std::string& path);
    // One message box for names that were not opened, each with why (stderr is the caller's).
    void TellUnopened(const std::vector<std::string>& names, const std::string& reason);
    // Album sheets that could not be used, each told by what is wrong ("<sheet>:<line>: ...").
    void TellBadSheets(const std::vector<std::string>& problems);

    CMainFrame* GetMainFrame() const { return m_frame.get(); }
    CTolvaneDoc* GetDocument() const { return m_document.get(); }
    platform::Dialogs& GetDialogs() const { return *m_dialogs; }
    platform::Profile& GetProfile() const { return *m_profile; }
    const CRecentFileList& GetRecentFileList() const { return m_recentFiles; }
    // --audio-output chose the output of this run: the settings' choice does not count.
    bool OutputFromCommandLine() const { return m_commandLineOutput; }

private:
    // One message box for what a batch could not open: a line pair per name, the first few only.
    void TellFailures(const std::vector<std::string>& texts);

    std::unique_ptr<platform::Dialogs> m_dialogs;
    std::unique_ptr<platform::Profile> m_profile;
    CRecentFileList m_recentFiles;
    std::unique_ptr<CTolvaneDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    std::string m_playlistFile;
    // What the command line chose for this run; it wins over the profile and is never saved.
    CCommandLineInfo m_commandLine;
    bool m_commandLineOutput = false;
};
