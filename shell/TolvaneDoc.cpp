#include "shell/TolvaneDoc.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/SndFileSource.h"
#include "platform/path/Path.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Profile.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/SoundFileList.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"

CTolvaneDoc::CTolvaneDoc(CTolvaneApp& app)
    : m_app(app)
{
}

void CTolvaneDoc::OnFileOpen()
{
    CMainFrame* frame = m_app.GetMainFrame();
    CTolvaneView* view = frame ? frame->GetActiveView() : nullptr;
    if (!view)
        return;
    const auto paths = AskForSoundFiles();
    if (!paths)
        return;

    // The rows go: their sound goes first, and titles still looked up for them are not wanted.
    if (frame->GetPlayerState() != PlayerState::Importing)
        frame->StopPlayback();
    frame->AbandonDiscLookup();
    view->GetListCtrl().DeleteAllItems();
    for (const std::string& path : *paths) {
        // The file title as a Linux desktop shows it: the name without its folder, extension kept.
        const std::string title(platform::PathFindFileName(path));
        // A tagged file is listed under its title tag.
        const std::string tagTitle = SndFileSource::ReadTitle(path);
        view->AddItem(tagTitle.empty() ? title : tagTitle, title, path);
    }
    view->GetListCtrl().SetItemSelected(0);
    frame->SendMessage(platform::UM_SELECT_ITEM, 0, 0);
}

std::optional<std::vector<std::string>> CTolvaneDoc::AskForSoundFiles()
{
    platform::Profile& profile = m_app.GetProfile();
    platform::FileFilter sounds {"音声ファイル", {}};
    for (const std::string_view pattern : shell::kSoundPatterns)
        sounds.patterns.emplace_back(pattern);
    const platform::OpenFileRequest request {"*.wav", {sounds, {"wavﾌｧｲﾙ", {"*.wav"}}}, true,
        profile.GetString(shell::kPlayerSection, shell::kLastFolderKey, "")};
    auto paths = m_app.GetDialogs().GetOpenFileNames(request);
    if (paths && !paths->empty()) {
        const std::string folder = std::filesystem::path(paths->front()).parent_path().string();
        profile.WriteString(shell::kPlayerSection, shell::kLastFolderKey, folder);
    }
    return paths;
}

bool CTolvaneDoc::OnNewDocument()
{
    m_pathName.clear();
    return true;
}

bool CTolvaneDoc::OnOpenDocument(const std::string& path, std::string& error)
{
    std::error_code code;
    if (std::filesystem::is_directory(path, code))
        return true; // its WAV files are listed
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = errno != 0 ? std::strerror(errno) : "cannot be read";
        return false;
    }
    // The stored form is empty: nothing is read.
    return true;
}
