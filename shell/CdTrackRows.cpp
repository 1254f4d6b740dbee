/*
 * Builds the rows of a disc's tracks from what the player holds. BuildCdTrackRows walks the audio
 * range and leaves each row to BuildCdTrackRow, where the naming decides between bare titles and
 * numbered ones.
 */
#include "shell/CdTrackRows.h"

#include "cdaudio/CDDAFile.h"
#include "cdimport/ImportTexts.h"

namespace shell {
namespace {

std::string UntitledName(int number)
{
    return "トラック " + std::to_string(number);
}

} // namespace

CdTrackRow BuildCdTrackRow(const cdaudio::CDDAFile& player, char letter, int number, CdRowNaming naming)
{
    CdTrackRow row;
    row.number = number;
    row.path = cdimport::CdTrackPath(letter, number);
    if (naming == CdRowNaming::ImportListing) {
        // While the disc is looked up its rows read "トラック n", not blanks.
        row.text = cdimport::TrackTitle(player, number);
        if (row.text.empty())
            row.text = UntitledName(number);
        row.fileName = row.text;
        return row;
    }
    // Untitled never asks the player for a title, so it shares the fallback below with a Titled
    // track that has none: track 3 becomes "トラック 3" before its number is put in front.
    std::string title = naming == CdRowNaming::Titled ? cdimport::TrackTitle(player, number) : std::string();
    if (title.empty())
        title = UntitledName(number);
    row.text = cdimport::NumberedTitle(number, title);
    row.fileName = cdimport::WavFileName(number, title);
    return row;
}

std::vector<CdTrackRow> BuildCdTrackRows(const cdaudio::CDDAFile& player, char letter, CdRowNaming naming)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    player.GetAudioTrackRange(&first, &last);
    std::vector<CdTrackRow> rows;
    // A `first` still 0 gives no rows, and the kTrackSlots bound keeps `n` a valid index of
    // m_tracks whatever `last` says.
    for (std::uint32_t n = first; n <= last && n != 0 && n < cdaudio::CDDAFile::kTrackSlots; ++n) {
        // Data tracks have nothing to play.
        if (naming != CdRowNaming::ImportListing && player.m_tracks[n].IsData())
            continue;
        rows.push_back(BuildCdTrackRow(player, letter, static_cast<int>(n), naming));
    }
    return rows;
}

} // namespace shell
