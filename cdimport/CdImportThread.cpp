#include "cdimport/CdImportThread.h"

#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "cdimport/CdImportJob.h"
#include "cdimport/FolderDialog.h"
#include "cdimport/ImportTexts.h"
#include "cdimport/ProgressThrottle.h"
#include "cdimport/SanitizeFileName.h"
#include "platform/path/Path.h"
#include "platform/ui/Messages.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneView.h"

namespace {

// One run of the job. Everything that touches a window is a request the GUI thread carries out
// while this thread waits; a refused request means a stop was asked, and the run ends at once.
class ImportRun {
public:
    explicit ImportRun(CMainFrame& frame)
        : m_frame(frame)
        , m_job(*frame.m_importJob)
        , m_player(*frame.m_player)
    {
    }

    int Run();

private:
    template <class F> bool OnGui(F&& request) { return m_job.CallOnGuiThread(std::forward<F>(request)); }
    bool SetState(PlayerState state)
    {
        return OnGui([&] { m_frame.SetPlayerState(state); });
    }
    CSoundListCtrl& List() { return m_frame.GetActiveView()->GetListCtrl(); }

    bool LookUp();
    bool ListNumberedRows();
    bool ChooseOutputFolder(std::string& outDir);
    bool CopyRows(const std::string& outDir);
    // GUI thread: column 2 of the last row copied becomes its WAV file's path.
    void ShowWritten();

    struct Written {
        int row;
        std::string target;
    };

    CMainFrame& m_frame;
    CdImportJob& m_job;
    CDDAFile& m_player;
    std::optional<Written> m_written; // a row copied whose column 2 still shows its CD path
};

// The first match whose record can be read fills the title table.
// A stop asked for meanwhile abandons the HTTP exchange under way.
bool ImportRun::LookUp()
{
    m_player.m_cancelLookup = &m_job.StopFlag();
    const int matches = m_player.QueryFreeDB();
    for (int i = 0; i < matches && !m_job.StopRequested(); ++i) {
        if (m_player.ReadQueryMatch(i))
            break;
    }
    m_player.m_cancelLookup = nullptr;
    return m_player.HasTitles();
}

bool ImportRun::ListNumberedRows()
{
    const std::string title = cdimport::WindowTitle(m_player);
    const char letter = FindCDDrive({}, 'C');
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    m_player.GetAudioTrackRange(&first, &last);
    struct Row {
        std::string text, fileName, path;
    };
    std::vector<Row> rows;
    for (std::uint32_t n = first; n <= last && n != 0; ++n) {
        const std::string t = cdimport::TrackTitle(m_player, static_cast<int>(n));
        const int number = static_cast<int>(n);
        rows.push_back({cdimport::NumberedTitle(number, t), cdimport::WavFileName(number, t),
            cdimport::CdTrackPath(letter, number)});
    }
    return OnGui([&] {
        m_frame.setWindowTitle(QString::fromStdString(title));
        List().DeleteAllItems();
        for (const Row& row : rows)
            m_frame.GetActiveView()->AddItem(row.text, row.fileName, row.path);
    });
}

// The picker, then the folder named after the disc inside the chosen one. False when the user
// cancelled, the choice had no path, or a stop was asked.
bool ImportRun::ChooseOutputFolder(std::string& outDir)
{
    std::string folderName;
    int result = CFolderDialog::kCancelled;
    const bool asked = OnGui([&] {
        folderName = m_frame.windowTitle().toStdString();
        CFolderDialog dialog(m_job.GetFolderChooser(&m_frame));
        result = dialog.DoModal();
        if (result == CFolderDialog::kConfirmed)
            m_frame.m_importFolder = dialog.m_folderPath;
        outDir = m_frame.m_importFolder;
    });
    if (!asked || result != CFolderDialog::kConfirmed)
        return false;
    SanitizeFileName(folderName);
    outDir = platform::JoinPath(outDir, folderName);
    // An existing folder is simply used; any other failure shows in the writes that follow.
    if (mkdir(outDir.c_str(), 0777) != 0 && errno != EEXIST)
        std::fprintf(stderr, "cd import: mkdir(\"%s\") failed: %s\n", outDir.c_str(), std::strerror(errno));
    return true;
}

// While the tracks are copied, the player's notices reach the frame through a throttle.
class ThrottledProgress {
public:
    explicit ThrottledProgress(CDDAFile& player)
        : m_player(player)
        , m_owner(player.m_owner)
    {
        if (m_owner != nullptr) {
            m_throttle.emplace(*m_owner, kInterval);
            m_player.m_owner = &*m_throttle;
        }
    }
    ~ThrottledProgress() { m_player.m_owner = m_owner; }
    ThrottledProgress(const ThrottledProgress&) = delete;
    ThrottledProgress& operator=(const ThrottledProgress&) = delete;

    void Flush()
    {
        if (m_throttle)
            m_throttle->Flush();
    }

private:
    // Fifty updates a second keep the bar moving smoothly.
    static constexpr std::chrono::milliseconds kInterval {20};

    CDDAFile& m_player;
    platform::MessageOwner* m_owner;
    std::optional<ProgressThrottle> m_throttle;
};

// One request per track: the column 2 of the row copied before, the selection of the row about to
// be copied and the progress range of its track, all carried out between two copies.
bool ImportRun::CopyRows(const std::string& outDir)
{
    ThrottledProgress progress(m_player);
    // The rows cannot change while the job runs: the playlist ignores clicks in Importing.
    std::vector<std::pair<std::string, std::string>> rows; // path, file name
    if (!OnGui([&] {
            for (int k = 0; k < List().GetItemCount(); ++k) {
                rows.emplace_back(List().GetItemText(k, CSoundListCtrl::kPathColumn),
                    List().GetItemText(k, CSoundListCtrl::kFileNameColumn));
            }
        }))
        return false;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int row = static_cast<int>(k);
        if (!m_player.Open(rows[k].first)) {
            OnGui([&] {
                ShowWritten();
                m_frame.SetPlayerState(PlayerState::Stopped);
            });
            return false;
        }
        const auto range = static_cast<int>(std::min<std::uint32_t>(m_player.m_dataLength, INT_MAX));
        if (!OnGui([&] {
                ShowWritten();
                List().SetItemSelected(row);
                m_frame.GetStatusBar()->SetRange32(0, range);
            }))
            return false;
        std::string name = rows[k].second;
        SanitizeFileName(name);
        const std::string target = platform::JoinPath(outDir, name);
        // A failed write is not reported; the row still gets the target. A stop asked for meanwhile
        // ends the copy before its next block, and SaveAs removes the unfinished file.
        m_player.m_cancelCopy = &m_job.StopFlag();
        m_player.SaveAs(target);
        m_player.m_cancelCopy = nullptr;
        progress.Flush();
        if (m_job.StopRequested())
            return false;
        m_written = Written {row, target};
    }
    return true;
}

void ImportRun::ShowWritten()
{
    if (m_written)
        List().SetItemText(m_written->row, CSoundListCtrl::kPathColumn, m_written->target);
    m_written.reset();
}

int ImportRun::Run()
{
    if (!SetState(PlayerState::Importing))
        return 0;
    if (!LookUp() || m_job.StopRequested()) {
        SetState(PlayerState::Stopped);
        return 0;
    }
    if (!ListNumberedRows())
        return 0;
    std::string outDir;
    if (!ChooseOutputFolder(outDir)) {
        OnGui([&] {
            m_frame.SetPlayerState(PlayerState::Stopped);
            List().DeleteAllItems();
        });
        return 0;
    }
    if (m_player.m_paused)
        m_player.TogglePauseDisc();
    m_player.Stop();
    if (!CopyRows(outDir))
        return 0;
    if (!OnGui([&] {
            ShowWritten();
            m_frame.SetPlayerState(PlayerState::Stopped);
            m_frame.GetStatusBar()->SetPos(0);
            // Row 0, now the first WAV file, becomes current and is opened.
            m_frame.SendMessage(platform::UM_SELECT_ITEM, 0, 0);
        }))
        return 0;
    return 1;
}

} // namespace

int CdImportThread(CMainFrame* frame)
{
    if (frame == nullptr)
        return 0;
    return RunCdImport(frame);
}

int RunCdImport(CMainFrame* frame)
{
    return ImportRun(*frame).Run();
}

bool CdImportJob::Start(CMainFrame* frame)
{
    return StartWork([frame] { CdImportThread(frame); });
}
