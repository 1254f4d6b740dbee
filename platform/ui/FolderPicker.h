#pragma once

#include <functional>
#include <string>

// The folder picker of the platform: a modal dialog in which the user picks a folder. The Qt
// implementation (platform/ui/qt/QtFolderPicker.h) shows a directory chooser owned by the main
// window; tests install their own picker that answers as scripted.
namespace platform {

class FolderPicker;

// What the picker tells its caller while it is shown; the numbers are the old platform's.
enum class BrowseEvent : int {
    Initialized = 1, // the picker is shown; argument empty
    SelChanged = 2, // the selection changed; argument: its path, empty when it has none
    ValidateFailed = 3, // the user typed a name that is no folder; argument: that text
};

struct FolderBrowseRequest {
    std::string title; // shown above the folders
    bool onlyFileSystemFolders = true; // only folders that have a file-system path can be confirmed
    // Called on the thread that runs Browse with the picker that is shown; its answer matters for
    // ValidateFailed only (nonzero keeps the picker open).
    std::function<int(FolderPicker&, BrowseEvent, const std::string&)> callback;
};

struct FolderChoice {
    bool confirmed = false; // false: the user cancelled
    // The confirmed item's file-system path; empty when it has none.
    std::string path;
};

// Threads: GUI thread only. Browse shows the picker and returns when the user has confirmed or
// cancelled; it runs a nested event loop meanwhile. The other three act on the picker while it is
// shown (from the request's callback) and do nothing otherwise.
class FolderPicker {
public:
    virtual ~FolderPicker() = default;

    virtual FolderChoice Browse(const FolderBrowseRequest& request) = 0;

    // Selects the folder at path in the shown picker.
    virtual void SetSelection(const std::string& path) = 0;
    // Shows text in the shown picker's status line.
    virtual void SetStatusText(const std::string& text) = 0;
    // The error sound.
    virtual void Beep() = 0;
};

} // namespace platform
