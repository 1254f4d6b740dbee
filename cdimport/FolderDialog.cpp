/*
 * Runs the platform's folder picker and turns its answer into a path or a result code. While
 * Browse runs, the picker's events come back through BrowseCallback, which lends the picker to the
 * hooks by way of m_hBrowse. The confirmed folder and the status line go through the same path
 * test. Flags and initial path are read from the members, so they must be set before DoModal.
 */
#include "cdimport/FolderDialog.h"

#include <climits>
#include <utility>

namespace {

constexpr const char* kTitle = "保存フォルダを選択してください。";

// The file-system path of a confirmed item, or false when it has none the program can use.
bool GetPathFromItem(const std::string& itemPath, std::string& out)
{
    // The limit counts the terminating zero, so a path of exactly that many bytes is already too
    // long. On failure `out` keeps its value.
    if (itemPath.empty() || itemPath.front() != '/' || itemPath.size() >= FolderPathLimit())
        return false;
    out = itemPath;
    return true;
}

} // namespace

std::size_t FolderPathLimit()
{
    return PATH_MAX;
}

CFolderDialog::CFolderDialog(platform::FolderPicker& picker)
    : m_picker(picker)
{
    m_browseInfo.title = kTitle;
    m_browseInfo.ulFlags = BIF_RETURNONLYFSDIRS;
}

int CFolderDialog::DoModal()
{
    platform::FolderBrowseRequest request;
    request.title = m_browseInfo.title;
    request.onlyFileSystemFolders = (m_browseInfo.ulFlags & BIF_RETURNONLYFSDIRS) != 0;
    request.callback
        = [this](platform::FolderPicker& picker, platform::BrowseEvent message, const std::string& argument) {
              return BrowseCallback(picker, message, argument, this);
          };

    const platform::FolderChoice choice = m_picker.Browse(request);
    if (!choice.confirmed)
        return kCancelled;
    std::string path;
    if (!GetPathFromItem(choice.path, path))
        return kNoPath;
    m_folderPath = std::move(path);
    // The path test guarantees a leading slash, so the search finds one: "/music/cd" gives "cd",
    // and "/" gives an empty name.
    const std::size_t slash = m_folderPath.find_last_of('/');
    m_browseInfo.displayName = m_folderPath.substr(slash + 1);
    return kConfirmed;
}

int CFolderDialog::BrowseCallback(platform::FolderPicker& picker, platform::BrowseEvent message,
    const std::string& argument, CFolderDialog* data)
{
    if (data == nullptr)
        return 0;
    // Set before the hooks run, because they use the pointer without checking it.
    data->m_hBrowse = &picker;
    int answer = 0;
    switch (message) {
    case platform::BrowseEvent::Initialized:
        data->OnInitialized();
        break;
    case platform::BrowseEvent::SelChanged:
        data->OnSelChanged(argument);
        break;
    case platform::BrowseEvent::ValidateFailed:
        answer = data->OnValidateFailed(argument);
        break;
    }
    data->m_hBrowse = nullptr;
    return answer;
}

void CFolderDialog::OnInitialized()
{
    if (!m_initialPath.empty())
        m_hBrowse->SetSelection(m_initialPath);
}

void CFolderDialog::OnSelChanged(const std::string& path)
{
    // The constructor doesn't set this flag, so the caller has to add it to get status text.
    if ((m_browseInfo.ulFlags & BIF_STATUSTEXT) == 0)
        return;
    std::string shown;
    if (GetPathFromItem(path, shown))
        m_hBrowse->SetStatusText(shown);
}

int CFolderDialog::OnValidateFailed(const std::string&)
{
    m_hBrowse->Beep();
    return 1; // keeps the picker open
}
