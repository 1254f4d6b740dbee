#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cdimport/ImportFormat.h"

namespace cdaudio {
class CDDAFile;
}

namespace platform {
class FolderPicker;
class Profile;
} // namespace platform

// What the CD import job needs of the main window: the player, the playlist rows, the window
// title, the progress bar and the status line, the player state, the choice among several
// entries and the folder picker. Declared here so that the job
// knows no window; the window's side implements it.
//
// Threads: Player() on any thread; everything else on the GUI thread only. The job carries its
// calls over with its queue of calls onto the GUI thread (CdImportJob::GuiCalls).
class ImportWindow {
public:
    virtual ~ImportWindow() = default;

    // The one player of the run; the job owns it while it runs.
    virtual cdaudio::CDDAFile& Player() = 0;

    // true: the state Importing (every transport command and the playlist shut); false: Stopped.
    virtual void SetImporting(bool importing) = 0;

    virtual void SetTitle(const std::string& title) = 0;

    // Rows: the title shown (UTF-8), the file name an import writes, the path the player opens.
    // The job keeps its own copy of what it lists; it reads nothing back.
    virtual void ClearRows() = 0;
    virtual void AddRow(const std::string& text, const std::string& fileName, const std::string& path) = 0;
    virtual void SetRowPath(int row, const std::string& path) = 0;
    // The import wrote its files, sheets and log into the album folder `folder`.
    virtual void AlbumImported(const std::string& folder) = 0;
    // The import ended before it wrote anything (the folder picker cancelled, 停止 during the
    // lookup): the rows and the current row are as they were before CD取込, the current row open
    // where it was.
    virtual void RestoreRows() = 0;
    // Highlights the row being copied.
    virtual void HighlightRow(int row) = 0;
    // Makes the row current and opens it in the player, as a click does.
    virtual void OpenRow(int row) = 0;

    // The progress bar of the track being copied: range 0 to high, and the position.
    virtual void SetProgressRange(int high) = 0;
    virtual void SetProgressPos(int position) = 0;

    // The title lookup asks `service` (a title source's name): the status line says so and the
    // progress pane is busy, until ShowLookupEnded.
    virtual void ShowLookingUp(const std::string& service) = 0;
    virtual void ShowLookupEnded() = 0;

    // The choice among several entries for the disc, one line each, the first selected; the index
    // of the line taken, nothing when the user chose none.
    virtual std::optional<std::size_t> ChooseDisc(const std::vector<std::string>& lines) = 0;
    // The status line's message (until the next prompt), and a message box over the window.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    // The same box with a button `action` beside the one that closes it; true when the user
    // pressed `action`.
    virtual bool ShowMessageWithAction(
        const std::string& text, const std::string& caption, const std::string& action)
        = 0;
    // The outcome's offer of the page where `service`, which did not know the disc, takes it: a
    // button opens `url` in the desktop's browser.
    virtual void OfferSubmission(const std::string& service, const std::string& url) = 0;
    // The program's name and version, as the import log records them.
    virtual std::string ProgramName() const = 0;
    // The user's profile: how the import reads and verifies ([Import], [AccurateRip]).
    virtual platform::Profile& Profile() = 0;
    // The checksum database the command line chose for the run (over the profile's); none: the profile's.
    virtual std::optional<std::string> AccurateRipUrl() const = 0;

    // The kind of file the import writes (操作 > 取込形式).
    virtual ImportFormat Format() const = 0;

    // The folder picker, and the folder last chosen in it (kept for the run).
    virtual platform::FolderPicker& Picker() = 0;
    virtual std::string ImportFolder() const = 0;
    virtual void SetImportFolder(const std::string& folder) = 0;
};
