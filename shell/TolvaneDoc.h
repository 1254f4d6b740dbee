#pragma once

#include <optional>
#include <string>
#include <vector>

class CTolvaneApp;

// The document: it holds no data (the rows are the view's PlaylistModel) and its stored form is
// empty. Its one behaviour is File > Open, which fills the playlist with the chosen sound files and
// loads the first of them.
//
// Threads: GUI thread only.
class CTolvaneDoc {
public:
    explicit CTolvaneDoc(CTolvaneApp& app);

    // File > Open (Ctrl+O; enabled only while Stopped): the multi-select file dialog; on OK the
    // playlist is replaced by the chosen files in the dialog's order, row 0 is selected and the
    // frame is sent UM_SELECT_ITEM for it. Playback does not start. A row shows its file's title tag
    // once the file has been read off the GUI thread; the files enter the recent-file list. A FIFO
    // or device among the answers is left out unopened and told in a message box. A cancelled
    // dialog changes nothing.
    void OnFileOpen();
    // The multi-select dialog for sound files, started in the folder of the last one and remembering
    // the folder of its answer; nullopt when cancelled.
    std::optional<std::vector<std::string>> AskForSoundFiles(const std::string& title = "開く");

    // A new, empty document: the name is cleared.
    bool OnNewDocument();
    // Checks that the file or folder can be opened without opening anything that could block (a
    // FIFO or device is refused); reads nothing. False, with the reason in `error`, when not.
    bool OnOpenDocument(const std::string& path, std::string& error);
    // Save writes nothing: there is nothing to store.
    bool OnSaveDocument() const { return true; }

    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path) { m_pathName = path; }

private:
    CTolvaneApp& m_app;
    std::string m_pathName;
};
