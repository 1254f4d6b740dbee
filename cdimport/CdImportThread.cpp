#include "cdimport/CdImportThread.h"

#include <sys/stat.h>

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
#include "cdimport/ImportWindow.h"
#include "cdimport/ProgressThrottle.h"
#include "cdimport/SanitizeFileName.h"
#include "platform/path/Path.h"

namespace {

// One run of the job. Everything that touches the window is a call the GUI thread carries out
// while this thread waits; a refused call means a stop was asked, and the run ends at once.
class ImportRun {
public:
    ImportRun(ImportWindow& window, CdImportJob& job)
        : m_window(window)
        , m_job(job)
        , m_player(window.Player())
    {
    }

    int Run();

private:
    template <class F> bool OnGui(F&& call) { return m_job.GuiCalls().Call(std::forward<F>(call)); }
    bool SetImporting(bool importing)
    {
        return OnGui([&] { m_window.SetImporting(importing); });
    }

    bool LookUp();
    bool ListNumberedRows();
    bool ChooseOutputFolder(std::string& outDir);
    bool CopyRows(const std::string& outDir);
    // GUI thread: the path of the last row copied becomes its WAV file's.
    void ShowWritten();

    struct Written {
        int row;
        std::string target;
    };

    ImportWindow& m_window;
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
        m_window.SetTitle(title);
        m_window.ClearRows();
        for (const Row& row : rows)
            m_window.AddRow(row.text, row.fileName, row.path);
    });
}

// The picker, then the folder named after the disc inside the chosen one. False when the user
// cancelled, the choice had no path, or a stop was asked.
bool ImportRun::ChooseOutputFolder(std::string& outDir)
{
    std::string folderName;
    int result = CFolderDialog::kCancelled;
    const bool asked = OnGui([&] {
        folderName = m_window.Title();
        CFolderDialog dialog(m_window.Picker());
        result = dialog.DoModal();
        if (result == CFolderDialog::kConfirmed)
            m_window.SetImportFolder(dialog.m_folderPath);
        outDir = m_window.ImportFolder();
    });
    if (!asked || result != CFolderDialog::kConfirmed)
        return false;
    SanitizeFileName(folderName);
    outDir = platform::JoinPath(outDir, folderName);
    // An existing folder is simply used; any other failure shows in the writes that follow.
    if (mkdir(outDir.c_str(), 0777) != 0 && errno != EEXIST)
        std::fprintf(
            stderr, "tolvane: cd import: mkdir(\"%s\") failed: %s\n", outDir.c_str(), std::strerror(errno));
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

// One call per track: the path of the row copied before, the highlight of the row about to be
// copied and the progress range of its track, all carried out between two copies.
bool ImportRun::CopyRows(const std::string& outDir)
{
    ThrottledProgress progress(m_player);
    // The rows cannot change while the job runs: the playlist ignores clicks in Importing.
    std::vector<std::pair<std::string, std::string>> rows; // path, file name
    if (!OnGui([&] {
            for (int k = 0; k < m_window.RowCount(); ++k)
                rows.emplace_back(m_window.RowPath(k), m_window.RowFileName(k));
        }))
        return false;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int row = static_cast<int>(k);
        if (!m_player.Open(rows[k].first)) {
            OnGui([&] {
                ShowWritten();
                m_window.SetImporting(false);
            });
            return false;
        }
        const auto range = static_cast<int>(std::min<std::uint32_t>(m_player.m_dataLength, INT_MAX));
        if (!OnGui([&] {
                ShowWritten();
                m_window.HighlightRow(row);
                m_window.SetProgressRange(range);
            }))
            return false;
        std::string name = rows[k].second;
        SanitizeFileName(name);
        const std::string target = platform::JoinPath(outDir, name);
        // A failed write is not reported; the row still gets the target. A stop asked for meanwhile
        // ends the copy before its next block, and SaveAs removes the unfinished file.
        m_player.SaveAs(target, &m_job.StopFlag());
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
        m_window.SetRowPath(m_written->row, m_written->target);
    m_written.reset();
}

int ImportRun::Run()
{
    if (!SetImporting(true))
        return 0;
    if (!LookUp() || m_job.StopRequested()) {
        SetImporting(false);
        return 0;
    }
    if (!ListNumberedRows())
        return 0;
    std::string outDir;
    if (!ChooseOutputFolder(outDir)) {
        OnGui([&] {
            m_window.SetImporting(false);
            m_window.ClearRows();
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
            m_window.SetImporting(false);
            m_window.SetProgressPos(0);
            // Row 0, now the first WAV file, becomes current and is opened.
            m_window.OpenRow(0);
        }))
        return 0;
    return 1;
}

} // namespace

int CdImportThread(ImportWindow* window, CdImportJob& job)
{
    if (window == nullptr)
        return 0;
    return RunCdImport(*window, job);
}

int RunCdImport(ImportWindow& window, CdImportJob& job)
{
    return ImportRun(window, job).Run();
}

bool CdImportJob::Start(ImportWindow& window)
{
    return StartWork([this, &window] { CdImportThread(&window, *this); });
}
