#include "shell/DiscCommands.h"

#include <QString>
#include <string>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/CdTextTitleSource.h"
#include "cdimport/CdImportJob.h"
#include "cdimport/DiscTitles.h"
#include "cdimport/ImportTexts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/qt/GuiCallQueue.h"
#include "platform/ui/qt/QtMessageOwner.h"
#include "shell/CdTrackRows.h"
#include "shell/FrameImportWindow.h"
#include "shell/MainFrame.h"
#include "shell/PlaybackController.h"
#include "shell/PlayingDiscLookup.h"
#include "shell/PlaylistRows.h"
#include "shell/RecoderStatusBar.h"
#include "shell/TolvaneApp.h"
#include "shell/WaitCursor.h"

namespace shell {
namespace {

// The disc's CD-Text names something: by the rule of the lookup's own CD-Text source.
bool HasCdTextTitles(const cdaudio::CDDAFile& player)
{
    return !cdaudio::CdTextTitleSource(player.m_titles).Lookup({}).empty();
}

std::string ShownWindowTitle(const cdaudio::CDDAFile& player)
{
    return cdimport::DiscTitle(player).empty() ? std::string(cdimport::kDefaultTitle)
                                               : cdimport::WindowTitle(player);
}

} // namespace

DiscCommands::DiscCommands(
    CMainFrame& frame, CTolvaneApp& app, PlaybackController& playback, PlaylistRows& rows)
    : m_frame(frame)
    , m_app(app)
    , m_playback(playback)
    , m_rows(rows)
{
}

void DiscCommands::CdImport()
{
    // The command is disabled while a job runs; the job owns the player until it ends.
    if (m_frame.m_importJob && m_frame.m_importJob->IsRunning())
        return;
    // Opening the drive closes what plays, and the rows are replaced: the sound stops first. What
    // they were comes back if the import ends before writing anything.
    m_frame.GetImportWindow().RememberRows();
    m_playback.StopPlayback();
    AbandonDiscLookup();

    const char letter = OpenDiscDrive();
    if (letter == 0)
        return;
    cdaudio::CDDAFile& player = *m_frame.m_player;

    // The disc's own titles, if it has any, until the job has looked the disc up.
    std::string title(cdimport::kDefaultTitle);
    if (!cdimport::DiscTitle(player).empty())
        title = cdimport::WindowTitle(player);
    m_frame.setWindowTitle(QString::fromStdString(title));

    m_rows.Clear();
    for (const CdTrackRow& row : BuildCdTrackRows(player, letter, CdRowNaming::ImportListing))
        m_rows.Append(row.text, row.fileName, row.path);

    // After the title and the rows: the job's own changes come after these. The state changes
    // here already, so that a click queued while the drive was opened finds every transport
    // command and the playlist shut before the job first reaches the GUI thread.
    if (!m_frame.m_importJob)
        m_frame.m_importJob = std::make_unique<CdImportJob>(std::make_unique<platform::GuiCallQueue>());
    m_playback.SetState(PlayerState::Importing);
    if (!m_frame.m_importJob->Start(m_frame.GetImportWindow()))
        m_playback.SetState(PlayerState::Stopped);
}

void DiscCommands::CdPlay()
{
    if (m_playback.State() != PlayerState::Stopped || !m_frame.GetActiveView())
        return;
    // Whatever an earlier CD再生 still looks up is for the list about to go.
    AbandonDiscLookup();
    const char letter = OpenDiscDrive();
    if (letter == 0)
        return;
    cdaudio::CDDAFile& player = *m_frame.m_player;

    const bool titled = HasCdTextTitles(player);
    m_frame.setWindowTitle(
        QString::fromStdString(titled ? ShownWindowTitle(player) : std::string(cdimport::kDefaultTitle)));

    m_rows.Clear();
    const std::vector<CdTrackRow> rows
        = BuildCdTrackRows(player, letter, titled ? CdRowNaming::Titled : CdRowNaming::Untitled);
    for (const CdTrackRow& row : rows)
        m_rows.Append(row.text, row.fileName, row.path);
    if (rows.empty()) {
        m_frame.GetDialogs().MessageBox("再生できる曲がありません", "CD再生", platform::MB_OK);
        return;
    }
    m_playback.PlayRow(0);
    if (titled)
        return;
    // The copy is taken here, on the GUI thread: the lookup's thread never touches the player,
    // which the engine's thread reads while the disc plays.
    if (!m_frame.m_discLookup)
        m_frame.m_discLookup = std::make_unique<PlayingDiscLookup>();
    m_frame.m_discLookup->Start(
        cdimport::DiscQueryOf(player),
        [this, letter, discId = player.GetDiscId()](
            const cdimport::FoundTitles& found) { ShowDiscTitles(letter, discId, found); },
        [this](const std::string& service) {
            if (CRecoderStatusBar* bar = m_frame.GetStatusBar())
                bar->ShowOutcome(cdimport::LookingUpText(service));
        });
}

void DiscCommands::StopLookup()
{
    if (!m_frame.m_discLookup || !m_frame.m_discLookup->IsPending())
        return;
    m_frame.m_discLookup->Abandon();
    m_frame.ShowNowPlayingAgain();
}

void DiscCommands::AbandonDiscLookup()
{
    if (m_frame.m_discLookup)
        m_frame.m_discLookup->Abandon();
}

void DiscCommands::StopImport()
{
    if (m_frame.m_importJob)
        m_frame.m_importJob->StopImport();
}

void DiscCommands::FinishStoppedImport()
{
    CdImportJob* job = m_frame.m_importJob.get();
    if (job && job->StopFlag().load() && !job->StopRequested())
        job->Wait();
}

void DiscCommands::EndWork(platform::QtMessageOwner& windowQueue)
{
    // Cancels the exchange under way and waits for the lookup's thread, which then ends at once.
    m_frame.m_discLookup.reset();
    if (!m_frame.m_importJob)
        return;
    // The job may be waiting for the GUI thread in a call: the stop releases it (its calls now
    // return false) so that it reaches its next stop check.
    m_frame.m_importJob->RequestStop();
    windowQueue.Close();
    m_frame.m_importJob->Wait();
    m_frame.m_importJob.reset();
}

char DiscCommands::OpenDiscDrive()
{
    // Settings saved since the last lookup count for this one.
    m_app.ApplyLookupSettings();
    char letter = 0;
    bool ok = false;
    {
        const WaitCursor wait;
        letter = cdaudio::FindCDDrive({}, 'C');
        ok = m_frame.m_player->OpenDrive(letter);
    }
    if (!ok) {
        m_frame.GetDialogs().MessageBox(
            cdimport::kUnreadableText, cdimport::kUnreadableCaption, platform::MB_OK);
        return 0;
    }
    return letter;
}

void DiscCommands::ShowDiscTitles(char letter, std::uint32_t discId, const cdimport::FoundTitles& found)
{
    cdaudio::CDDAFile& player = *m_frame.m_player;
    // Every way of replacing the list abandons the lookup; the drive is checked all the same.
    if (!m_frame.GetActiveView() || m_playback.State() == PlayerState::Importing
        || player.GetDiscId() != discId)
        return;
    if (found.outcome != cdimport::DiscTitles::Found) {
        if (CRecoderStatusBar* bar = m_frame.GetStatusBar())
            bar->ShowOutcome(std::string(cdimport::kNoTitlesStatus));
        return;
    }
    player.m_titles = found.titles;
    player.m_discYear = found.year;
    player.m_release = found.release;
    m_frame.setWindowTitle(QString::fromStdString(ShownWindowTitle(player)));
    // The rows are found by their paths: rows added, moved or removed meanwhile stay as they are,
    // and the highlight and what plays are left alone.
    for (int row = 0; row < m_rows.Count(); ++row) {
        const std::string path = m_rows.Path(row);
        if (!cdaudio::CDDAFile::IsTrackName(path))
            continue;
        const int number = static_cast<int>(cdaudio::CDDAFile::TrackNumberOf(path));
        const CdTrackRow renamed = BuildCdTrackRow(player, letter, number, CdRowNaming::Titled);
        if (path == renamed.path)
            m_rows.Rename(row, renamed.text, renamed.fileName);
    }
    // The lookup's text goes; the row playing is named under its new title.
    m_frame.ShowNowPlayingAgain();
}

} // namespace shell
