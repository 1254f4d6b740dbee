#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cdimport/ImportWindow.h"
#include "shell/PlaylistRow.h"

class CMainFrame;

// The main frame as the CD import job sees it: the playlist, the title, the status bar's progress
// bar and text, the player state, the frame's dialogs for the choice among entries, and a folder picker owned
// by the frame (a Qt one unless a test installs its own). Owned by the frame.
//
// Threads: as ImportWindow: Player() on any thread, everything else on the GUI thread.
class FrameImportWindow final : public ImportWindow {
public:
    explicit FrameImportWindow(CMainFrame& frame);
    ~FrameImportWindow() override;

    FrameImportWindow(const FrameImportWindow&) = delete;
    FrameImportWindow& operator=(const FrameImportWindow&) = delete;

    cdaudio::CDDAFile& Player() override;
    void SetImporting(bool importing) override;
    void SetTitle(const std::string& title) override;
    void ClearRows() override;
    void AddRow(const std::string& text, const std::string& fileName, const std::string& path) override;
    void SetRowPath(int row, const std::string& path) override;
    void AlbumImported(const std::string& folder) override;
    void RestoreRows() override;
    void HighlightRow(int row) override;
    void OpenRow(int row) override;
    void SetProgressRange(int high) override;
    void SetProgressPos(int position) override;
    void ShowLookingUp(const std::string& service) override;
    void ShowLookupEnded() override;
    std::optional<std::size_t> ChooseDisc(const std::vector<std::string>& lines) override;
    void ShowStatus(const std::string& text) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    bool ShowMessageWithAction(
        const std::string& text, const std::string& caption, const std::string& action) override;
    void OfferSubmission(const std::string& service, const std::string& url) override;
    std::string ProgramName() const override;
    platform::Profile& Profile() override;
    std::optional<std::string> AccurateRipUrl() const override;
    ImportFormat Format() const override;
    platform::FolderPicker& Picker() override;
    std::string ImportFolder() const override;
    void SetImportFolder(const std::string& folder) override;

    // CD取込, before it stops the sound and lists the disc: what RestoreRows gives back.
    void RememberRows();

    // Replaces the folder picker (tests answer it as scripted).
    void SetPicker(std::unique_ptr<platform::FolderPicker> picker);

private:
    CMainFrame& m_frame;
    std::unique_ptr<platform::FolderPicker> m_picker;
    // The playlist as it was before the import began.
    struct Before {
        std::vector<PlaylistRow> rows;
        int current = 0;
        std::uint32_t positionMs = 0;
        std::string title; // the window's
    };
    Before m_before;
};
