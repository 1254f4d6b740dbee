#pragma once

#include <string>

// The folder browser as a FolderChooser (FolderChooser.h) lends it to its caller's callback.
namespace platform {

// The browser while it is shown, as the caller's callback sees it. Valid only during a callback.
class FolderBrowser {
public:
    virtual ~FolderBrowser() = default;

    // Selects the folder at path in the browser.
    virtual void SetSelection(const std::string& path) = 0;
    // Shows text in the browser's status line.
    virtual void SetStatusText(const std::string& text) = 0;
    // The error sound.
    virtual void Beep() = 0;
};

} // namespace platform
