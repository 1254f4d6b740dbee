#pragma once

#include <functional>
#include <string>

#include "platform/ui/FolderBrowser.h"

// The folder browser of the platform: a modal dialog in which the user picks a folder. The Qt
// implementation (platform/ui/qt/QtFolderChooser.h) shows a directory chooser owned by the main
// window; tests install their own chooser that answers as scripted.
namespace platform {

// What the browser tells its caller while it is shown; the numbers are the old platform's.
enum class BrowseEvent : int {
    Initialized = 1, // the browser is shown; argument empty
    SelChanged = 2, // the selection changed; argument: its path, empty when it has none
    ValidateFailed = 3, // the user typed a name that is no folder; argument: that text
};

struct FolderBrowseRequest {
    std::string title; // shown above the folders
    bool onlyFileSystemFolders = true; // only folders that have a file-system path can be confirmed
    // Called on the thread that runs Browse; its answer matters for ValidateFailed only (nonzero
    // keeps the browser open).
    std::function<int(FolderBrowser&, BrowseEvent, const std::string&)> callback;
};

struct FolderChoice {
    bool confirmed = false; // false: the user cancelled
    // The confirmed item's file-system path; empty when it has none.
    std::string path;
};

// Threads: Browse runs on the GUI thread (it shows a window) and returns when the user has
// confirmed or cancelled; it runs a nested event loop meanwhile.
class FolderChooser {
public:
    virtual ~FolderChooser() = default;

    virtual FolderChoice Browse(const FolderBrowseRequest& request) = 0;
};

} // namespace platform
