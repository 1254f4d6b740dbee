// The CD import command of the main frame: lists the disc's tracks and, when the disc brought no
// titles, starts the import job.
#include <QApplication>
#include <QGuiApplication>
#include <QString>

#include "cdaudio/CDDAFile.h"
#include "cdimport/CdImportJob.h"
#include "cdimport/ImportTexts.h"
#include "platform/ui/Dialogs.h"
#include "shell/MainFrame.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneView.h"

namespace {

// The wait cursor while the drive is opened.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void CMainFrame::OnCdImport()
{
    // The command is disabled while a job runs; the job owns m_player until it ends.
    if (m_importJob && m_importJob->IsRunning())
        return;

    char letter = 0;
    bool ok = false;
    {
        const WaitCursor wait;
        letter = FindCDDrive({}, 'C');
        ok = m_player->OpenDrive(letter);
    }
    if (!ok) {
        GetDialogs().MessageBox(cdimport::kUnreadableText, cdimport::kUnreadableCaption, platform::MB_OK);
        return;
    }

    std::uint32_t first = 0;
    std::uint32_t last = 0;
    m_player->GetAudioTrackRange(&first, &last);

    std::string title(cdimport::kDefaultTitle);
    const bool lookUp = !m_player->HasTitles();
    if (!lookUp && !cdimport::DiscTitle(*m_player).empty())
        title = cdimport::WindowTitle(*m_player);
    setWindowTitle(QString::fromStdString(title));

    CTolvaneView* view = GetActiveView();
    view->GetListCtrl().DeleteAllItems();
    for (std::uint32_t n = first; n <= last && n != 0; ++n) {
        const std::string text = cdimport::TrackTitle(*m_player, static_cast<int>(n));
        view->AddItem(text, text, cdimport::CdTrackPath(letter, static_cast<int>(n)));
    }

    // After the title and the rows: the job's own changes come after these. The state changes
    // here already, so that a click queued while the drive was opened finds every transport
    // command and the playlist shut before the job first reaches the GUI thread.
    if (lookUp) {
        if (!m_importJob)
            m_importJob = std::make_unique<CdImportJob>();
        SetPlayerState(PlayerState::Importing);
        if (!m_importJob->Start(this))
            SetPlayerState(PlayerState::Stopped);
    }
}
