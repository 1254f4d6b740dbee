#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Message-box buttons and answers, numbered as the old platform numbers them.
inline constexpr std::uint32_t MB_OK = 0x0;
inline constexpr std::uint32_t MB_ICONERROR = 0x10;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;

// A choice of the file dialog's filter list, shown as "name (pattern;pattern...)".
struct FileFilter {
    std::string name; // e.g. "wavﾌｧｲﾙ"
    std::vector<std::string> patterns; // e.g. "*.wav"
};

struct OpenFileRequest {
    std::string initialName; // e.g. "*.wav"
    std::vector<FileFilter> filters; // the first is chosen when the dialog opens
    bool multiSelect = true;
    std::string initialFolder = {}; // where the dialog starts; empty: the working folder
    std::string title = "開く"; // the dialog's title: the command that asks
};

// The program's modal dialogs. The Qt implementation (platform/ui/qt/QtDialogs.h) shows real
// dialogs; tests install their own answers.
//
// Threads: GUI thread only. Each call runs a nested event loop until the dialog is closed.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Full paths of the chosen files in the dialog's order; nullopt when the dialog was cancelled.
    virtual std::optional<std::vector<std::string>> GetOpenFileNames(const OpenFileRequest& request) = 0;

    // A message box over the active window; returns the button pressed (IDOK for MB_OK).
    virtual int MessageBox(std::string_view text, std::string_view caption, std::uint32_t flags) = 0;

    // A message box with a button `action`, the default one, beside "閉じる", which closes it
    // (as Escape does); true when `action` was pressed: to save a value, to open a link. Dialogs
    // that offer no such button show the plain box.
    virtual bool MessageBoxWithAction(
        std::string_view text, std::string_view caption, std::uint32_t flags, std::string_view action)
    {
        static_cast<void>(action);
        MessageBox(text, caption, flags);
        return false;
    }

    // A choice of one line among several, in a dialog titled `caption`; the first line is selected
    // at the start. The index of the line taken (Return, OK, a double click); nullopt when the
    // dialog was cancelled (Escape, Cancel, closing it). Dialogs that nobody answers cancel.
    virtual std::optional<std::size_t> ChooseItem(
        std::string_view caption, const std::vector<std::string>& items)
    {
        static_cast<void>(caption);
        static_cast<void>(items);
        return std::nullopt;
    }

    // The print dialog; when the user confirms it, one page of `documentName` is printed with
    // nothing drawn on it (the view draws nothing). False when cancelled or when printing failed.
    virtual bool PrintBlankPage(std::string_view documentName) = 0;
};

} // namespace platform
