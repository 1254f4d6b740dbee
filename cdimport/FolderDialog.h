#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/FolderPicker.h"

// The modal folder picker of the CD import: asks for the folder the WAV files go into. Made on the
// caller's stack, run once with DoModal and read from m_folderPath.
//
// Threads: DoModal and the hooks run on the GUI thread, like the picker they use.
class CFolderDialog {
public:
    // Flags of m_browseInfo.ulFlags, numbered as the old platform numbers them.
    static constexpr std::uint32_t BIF_RETURNONLYFSDIRS = 0x1; // only file-system folders
    static constexpr std::uint32_t BIF_STATUSTEXT = 0x4; // the picker shows a status line

    // DoModal's results.
    static constexpr int kConfirmed = 1;
    static constexpr int kNoPath = -1;
    static constexpr int kCancelled = 2;

    struct BrowseInfo {
        std::string displayName; // the chosen item's display name (not used further)
        std::string title;
        std::uint32_t ulFlags = 0;
    };

    // picker is the platform's, owned by the main window's side; it must outlive the dialog.
    explicit CFolderDialog(platform::FolderPicker& picker);
    virtual ~CFolderDialog() = default;

    CFolderDialog(const CFolderDialog&) = delete;
    CFolderDialog& operator=(const CFolderDialog&) = delete;

    // 1: a folder was confirmed and m_folderPath holds its path; -1: the confirmed item had no
    // usable file-system path; 2: cancelled, m_folderPath unchanged.
    virtual int DoModal();

    // What the picker calls while it is shown; data is the dialog. Returns the hook's answer for
    // a failed validation, 0 for everything else.
    static int BrowseCallback(platform::FolderPicker& picker, platform::BrowseEvent message,
        const std::string& argument, CFolderDialog* data);

    BrowseInfo m_browseInfo;
    std::string m_initialPath; // folder to select when the picker opens; empty: none
    std::string m_folderPath; // the confirmed folder
    platform::FolderPicker* m_hBrowse = nullptr; // the shown picker, only while a callback runs

protected:
    virtual void OnInitialized();
    virtual void OnSelChanged(const std::string& path);
    virtual int OnValidateFailed(const std::string& name);

private:
    platform::FolderPicker& m_picker;
};

// The longest folder path the picker hands out, terminating zero included: the platform's limit.
std::size_t FolderPathLimit();
