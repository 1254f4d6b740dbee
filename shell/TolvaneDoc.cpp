#include "shell/TolvaneDoc.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Profile.h"
#include "shell/AlbumRows.h"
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

    // A FIFO or a device among the answers would block the open for good: it is left out and told.
    std::vector<PlaylistRow> rows;
    std::vector<std::string> refused;
    std::vector<std::string> badSheets;
    std::vector<std::string> opened; // for the recent-file list
    for (const std::string& path : *paths) {
        const std::string refusal = shell::RefusalOf(path);
        if (refusal == shell::kNotRegularFile) {
            std::fprintf(stderr, "tolvane: document: opening \"%s\": %s\n", path.c_str(), refusal.c_str());
            refused.push_back(path);
            continue;
        }
        // An album sheet stands for its tracks; a FLAC file's own is looked for off the GUI thread,
        // but for the first row's, which is opened at once.
        std::string problem;
        const auto sheet = rows.empty() ? shell::FlacSheet::Now : shell::FlacSheet::Later;
        if (auto fileRows = shell::RowsOfFile(path, problem, sheet)) {
            rows.insert(rows.end(), std::make_move_iterator(fileRows->begin()),
                std::make_move_iterator(fileRows->end()));
            opened.push_back(path);
        } else {
            badSheets.push_back(problem);
        }
    }
    m_app.AddRecentFiles(opened);
    if (!refused.empty())
        m_app.TellUnopened(refused, std::string(shell::kNotRegularFile));
    if (!badSheets.empty())
        m_app.TellBadSheets(badSheets);
    if (rows.empty())
        return;
    const std::string albumTitle = shell::AlbumWindowTitle(rows.front());

    // The rows go: their sound goes first, and titles still looked up for them are not wanted.
    if (frame->GetPlayerState() != PlayerState::Importing)
        frame->StopPlayback();
    frame->AbandonDiscLookup();
    view->GetListCtrl().DeleteAllItems();
    // A tagged file is listed under its title tag, once its file has been read.
    view->AddRows(std::move(rows));
    if (!albumTitle.empty())
        frame->setWindowTitle(QString::fromStdString(albumTitle));
    view->GetListCtrl().SetItemSelected(0);
    frame->SendMessage(platform::UM_SELECT_ITEM, 0, 0);
}

std::optional<std::vector<std::string>> CTolvaneDoc::AskForSoundFiles(const std::string& title)
{
    platform::Profile& profile = m_app.GetProfile();
    platform::FileFilter sounds {"音声ファイル", {}};
    for (const std::string_view pattern : shell::kSoundPatterns)
        sounds.patterns.emplace_back(pattern);
    // A sheet is chosen here, not found in a folder: its sound files are listed already.
    sounds.patterns.emplace_back("*.cue");
    const platform::OpenFileRequest request {"*.wav", {sounds, {"wavﾌｧｲﾙ", {"*.wav"}}}, true,
        profile.GetString(shell::kPlayerSection, shell::kLastFolderKey, ""), title};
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
    // Nothing is read: the stored form is empty. What cannot be opened, or would block the open
    // (a FIFO, a device), is refused here.
    error = shell::RefusalOf(path);
    return error.empty();
}
