/*
 * Reads titles from the player's table and formats what the import shows and what it names files
 * by. The table readers go through Lookup, which gives an empty string for an entry that is not
 * there, so their callers need no range checks. In each row of the table, entry 0 is the disc and
 * entry n is track n. FileTitle chooses the title for a file's name, and TrackFileName puts the
 * number before it and the extension after it.
 */
#include "cdimport/ImportTexts.h"

#include <cstdio>
#include <string>

#include "cdaudio/CDDAFile.h"
#include "platform/text/TitleText.h"

namespace cdimport {
namespace {

using cdaudio::kGenreRow, cdaudio::kPerformerRow, cdaudio::kTitleRow;

std::string Lookup(const cdaudio::CDDAFile& player, std::size_t row, int index)
{
    if (index < 0 || row >= player.m_titles.size())
        return {};
    // The index is checked against the length of this row, so rows of different lengths do no
    // harm.
    const auto& texts = player.m_titles[row];
    const auto i = static_cast<std::size_t>(index);
    return i < texts.size() ? platform::OneLineTitle(platform::TitleToUtf8(texts[i])) : std::string {};
}

constexpr std::string_view kPerformerSeparator = " / ";

} // namespace

std::string TrackTitle(const cdaudio::CDDAFile& player, int n)
{
    return Lookup(player, kTitleRow, n);
}

std::string RowTitle(const cdaudio::CDDAFile& player, int n)
{
    const std::string title = TrackTitle(player, n);
    const std::string performer = Lookup(player, kPerformerRow, n);
    // The database names a track's own artist apart from its title.
    if (player.m_release && !performer.empty())
        return performer + " - " + title;
    // The separator is part of the prefix, so the performer must match as a whole: for "Ann", the
    // title "Ann / Song" becomes "Ann - Song", while "Annie / Song" stays as it is.
    const std::string prefix = performer + std::string(kPerformerSeparator);
    if (performer.empty() || title.compare(0, prefix.size(), prefix) != 0)
        return title;
    return performer + " - " + title.substr(prefix.size());
}

std::string DiscTitle(const cdaudio::CDDAFile& player)
{
    return Lookup(player, kTitleRow, 0);
}

std::string Performer(const cdaudio::CDDAFile& player)
{
    return Lookup(player, kPerformerRow, 0);
}

std::string TrackPerformer(const cdaudio::CDDAFile& player, int n)
{
    return Lookup(player, kPerformerRow, n);
}

std::string Genre(const cdaudio::CDDAFile& player)
{
    return Lookup(player, kGenreRow, 0);
}

std::string Year(const cdaudio::CDDAFile& player)
{
    return player.m_discYear;
}

std::string WindowTitle(const cdaudio::CDDAFile& player)
{
    // The " - " is there even when the performer or the title is empty.
    std::string title = Performer(player) + " - " + DiscTitle(player);
    if (player.m_release && player.m_release->discTotal > 1)
        title += " (Disc " + std::to_string(player.m_release->discNumber) + ")";
    return title;
}

std::string FileTitle(const cdaudio::CDDAFile& player, int n)
{
    // Without a release the title is taken as it stands, so "Ann / Song" is not rewritten here as
    // RowTitle would do for the row.
    return player.m_release ? RowTitle(player, n) : TrackTitle(player, n);
}

std::string CdTrackPath(char letter, int n)
{
    char path[32];
    // The precision pads with a zero: track 3 of drive D gives "D:\Track03.cdda".
    std::snprintf(path, sizeof path, "%c:\\Track%2.2d.cdda", letter, n);
    return path;
}

std::string NumberedTitle(int n, std::string_view title)
{
    char number[16];
    // The width pads with a space: 3 gives " 3 " and 12 gives "12 ". As a space sorts before the
    // digits, names up to 99 stay in track order when compared byte by byte.
    std::snprintf(number, sizeof number, "%2d ", n);
    return number + std::string(title);
}

std::string WavFileName(int n, std::string_view title)
{
    return TrackFileName(n, title, ImportFormat::Wav);
}

std::string TrackFileName(int n, std::string_view title, ImportFormat format)
{
    return NumberedTitle(n, title) + std::string(ImportExtension(format));
}

std::vector<std::vector<std::string>> DefaultTitles(std::size_t trackCount, std::uint32_t discId)
{
    cdaudio::TitleTable titles = cdaudio::EmptyTitleTable(trackCount);
    char album[64];
    // %s needs terminated text, which a string_view does not promise, hence the std::string. The
    // id is in lower case here, while the import log writes it in upper case.
    std::snprintf(album, sizeof album, "%s (%08x)", std::string(kUnknownAlbum).c_str(), discId);
    titles[kTitleRow][0] = album;
    titles[kPerformerRow][0] = kUnknownArtist;
    // Entry 0 was filled above, so the tracks run from 1 to trackCount inclusive and the title row
    // needs trackCount + 1 entries.
    for (std::size_t n = 1; n <= trackCount; ++n) {
        char track[64];
        std::snprintf(track, sizeof track, "%s %zu", std::string(kUnknownTrack).c_str(), n);
        titles[kTitleRow][n] = track;
    }
    return titles;
}

std::string LookingUpText(std::string_view service)
{
    return std::string(service) + " に問い合わせています…";
}

} // namespace cdimport
