// 操作 > CD再生: the first drive's audio tracks listed and played from the first at once; titles the
// disc does not carry itself are looked up meanwhile and put in when they come.
#include <QString>
#include <utility>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/CdTextTitleSource.h"
#include "cdimport/DiscTitles.h"
#include "cdimport/ImportTexts.h"
#include "platform/ui/Dialogs.h"
#include "shell/MainFrame.h"
#include "shell/PlayingDiscLookup.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"

namespace {

// The disc's CD-Text names something: by the rule of the lookup's own CD-Text source.
bool HasCdTextTitles(const CDDAFile& player)
{
    return !cdaudio::CdTextTitleSource(player.m_titles).Lookup({}).empty();
}

std::string ShownTitle(const CDDAFile& player, int number)
{
    std::string title = cdimport::TrackTitle(player, number);
    return title.empty() ? "トラック " + std::to_string(number) : title;
}

std::string ShownWindowTitle(const CDDAFile& player)
{
    return cdimport::DiscTitle(player).empty() ? std::string(cdimport::kDefaultTitle)
                                               : cdimport::WindowTitle(player);
}

} // namespace

void CMainFrame::OnCdPlay()
{
    if (GetPlayerState() != PlayerState::Stopped || !m_view)
        return;
    // Whatever an earlier CD再生 still looks up is for the list about to go.
    AbandonDiscLookup();
    const char letter = OpenDiscDrive();
    if (letter == 0)
        return;

    std::uint32_t first = 0;
    std::uint32_t last = 0;
    m_player->GetAudioTrackRange(&first, &last);
    const bool titled = HasCdTextTitles(*m_player);
    setWindowTitle(
        QString::fromStdString(titled ? ShownWindowTitle(*m_player) : std::string(cdimport::kDefaultTitle)));

    CSoundListCtrl& list = m_view->GetListCtrl();
    list.DeleteAllItems();
    for (std::uint32_t n = first; n <= last && n != 0 && n < CDDAFile::kTrackSlots; ++n) {
        // Data tracks have nothing to play.
        if (m_player->m_tracks[n].IsData())
            continue;
        const int number = static_cast<int>(n);
        const std::string title
            = titled ? ShownTitle(*m_player, number) : "トラック " + std::to_string(number);
        m_view->AddItem(cdimport::NumberedTitle(number, title), cdimport::WavFileName(number, title),
            cdimport::CdTrackPath(letter, number));
    }
    if (list.GetItemCount() == 0) {
        GetDialogs().MessageBox("再生できる曲がありません", "CD再生", platform::MB_OK);
        return;
    }
    PlayRow(0);
    if (titled)
        return;
    // The copy is taken here, on the GUI thread: the lookup's thread never touches the player,
    // which the engine's thread reads while the disc plays.
    if (!m_discLookup)
        m_discLookup = std::make_unique<PlayingDiscLookup>();
    m_discLookup->Start(cdimport::DiscQueryOf(*m_player),
        [this, letter, discId = m_player->GetDiscId()](
            const cdimport::FoundTitles& found) { ShowDiscTitles(letter, discId, found); });
}

void CMainFrame::AbandonDiscLookup()
{
    if (m_discLookup)
        m_discLookup->Abandon();
}

void CMainFrame::ShowDiscTitles(char letter, std::uint32_t discId, const cdimport::FoundTitles& found)
{
    // Every way of replacing the list abandons the lookup; the drive is checked all the same.
    if (!m_view || GetPlayerState() == PlayerState::Importing || m_player->GetDiscId() != discId)
        return;
    if (found.outcome != cdimport::DiscTitles::Found) {
        if (m_wndStatusBar)
            m_wndStatusBar->ShowOutcome(std::string(cdimport::kNoTitlesStatus));
        return;
    }
    m_player->m_titles = found.titles;
    m_player->m_discYear = found.year;
    setWindowTitle(QString::fromStdString(ShownWindowTitle(*m_player)));
    // The rows are found by their paths: rows added, moved or removed meanwhile stay as they are,
    // and the highlight and what plays are left alone.
    PlaylistModel& list = m_view->GetPlaylist();
    for (int row = 0; row < list.Count(); ++row) {
        const std::string path = list.Path(row);
        if (!CDDAFile::IsTrackName(path))
            continue;
        const int number = static_cast<int>(CDDAFile::TrackNumberOf(path));
        if (path != cdimport::CdTrackPath(letter, number))
            continue;
        const std::string title = ShownTitle(*m_player, number);
        list.SetTitle(row, cdimport::NumberedTitle(number, title));
        list.SetFileName(row, cdimport::WavFileName(number, title));
    }
}
