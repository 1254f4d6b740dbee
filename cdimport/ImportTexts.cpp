#include "cdimport/ImportTexts.h"

#include <cstdio>

#include "cdaudio/CDDAFile.h"
#include "platform/text/TitleText.h"

namespace cdimport {
namespace {

// Rows of the title table, by CD-Text pack type: 0x80 titles, 0x81 performers.
constexpr std::size_t kTitleRow = 0;
constexpr std::size_t kPerformerRow = 1;

std::string Lookup(const CDDAFile& player, std::size_t row, int index)
{
    if (index < 0 || row >= player.m_titles.size())
        return {};
    const auto& texts = player.m_titles[row];
    const auto i = static_cast<std::size_t>(index);
    return i < texts.size() ? platform::TitleToUtf8(texts[i]) : std::string {};
}

} // namespace

std::string TrackTitle(const CDDAFile& player, int n)
{
    return Lookup(player, kTitleRow, n);
}

std::string DiscTitle(const CDDAFile& player)
{
    return Lookup(player, kTitleRow, 0);
}

std::string Performer(const CDDAFile& player)
{
    return Lookup(player, kPerformerRow, 0);
}

std::string TrackPerformer(const CDDAFile& player, int n)
{
    return Lookup(player, kPerformerRow, n);
}

std::string WindowTitle(const CDDAFile& player)
{
    return Performer(player) + " - " + DiscTitle(player);
}

std::string CdTrackPath(char letter, int n)
{
    char path[32];
    std::snprintf(path, sizeof path, "%c:\\Track%2.2d.cdda", letter, n);
    return path;
}

std::string NumberedTitle(int n, std::string_view title)
{
    char number[16];
    std::snprintf(number, sizeof number, "%2d ", n);
    return number + std::string(title);
}

std::string WavFileName(int n, std::string_view title)
{
    return NumberedTitle(n, title) + ".wav";
}

} // namespace cdimport
