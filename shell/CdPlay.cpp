// 操作 > CD再生: the first drive's audio tracks listed with their titles and played from the first.
#include <QString>

#include "cdaudio/CDDAFile.h"
#include "cdimport/ImportTexts.h"
#include "platform/ui/Dialogs.h"
#include "shell/MainFrame.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneView.h"
#include "shell/WaitCursor.h"

namespace {

// Titles from the disc's CD-Text, else from the first CDDB match that can be read; none is copied.
void LookUpTitles(CDDAFile& player)
{
    if (player.HasTitles())
        return;
    const int matches = player.QueryFreeDB();
    for (int i = 0; i < matches; ++i) {
        if (player.ReadQueryMatch(i))
            return;
    }
}

} // namespace

void CMainFrame::OnCdPlay()
{
    if (GetPlayerState() != PlayerState::Stopped || !m_view)
        return;
    char letter = 0;
    bool ok = false;
    {
        const WaitCursor wait;
        letter = FindCDDrive({}, 'C');
        ok = m_player->OpenDrive(letter);
        if (ok)
            LookUpTitles(*m_player);
    }
    if (!ok) {
        GetDialogs().MessageBox(cdimport::kUnreadableText, cdimport::kUnreadableCaption, platform::MB_OK);
        return;
    }

    std::uint32_t first = 0;
    std::uint32_t last = 0;
    m_player->GetAudioTrackRange(&first, &last);
    const bool titled = m_player->HasTitles() && !cdimport::DiscTitle(*m_player).empty();
    setWindowTitle(QString::fromStdString(
        titled ? cdimport::WindowTitle(*m_player) : std::string(cdimport::kDefaultTitle)));

    CSoundListCtrl& list = m_view->GetListCtrl();
    list.DeleteAllItems();
    for (std::uint32_t n = first; n <= last && n != 0 && n < CDDAFile::kTrackSlots; ++n) {
        // Data tracks have nothing to play.
        if (m_player->m_tracks[n].IsData())
            continue;
        const int number = static_cast<int>(n);
        std::string title = cdimport::TrackTitle(*m_player, number);
        if (title.empty())
            title = "トラック " + std::to_string(number);
        m_view->AddItem(cdimport::NumberedTitle(number, title), cdimport::WavFileName(number, title),
            cdimport::CdTrackPath(letter, number));
    }
    if (list.GetItemCount() == 0) {
        GetDialogs().MessageBox("再生できる曲がありません", "CD再生", platform::MB_OK);
        return;
    }
    PlayRow(0);
}
