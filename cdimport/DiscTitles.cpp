#include "cdimport/DiscTitles.h"

#include <cstdio>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/TitleSources.h"
#include "cdimport/ImportTexts.h"
#include "platform/text/TerminalText.h"

namespace cdimport {

DiscTitles FindDiscTitles(CDDAFile& player, const cdaudio::ChooseTitles& choose, std::string& origin)
{
    const auto sources = cdaudio::MakeTitleSources(player);
    std::vector<cdaudio::TitleSource*> order;
    for (const auto& source : sources)
        order.push_back(source.get());
    auto result = cdaudio::LookUpTitles(order, cdaudio::TocOf(player), choose);
    switch (result.outcome) {
    case cdaudio::TitleLookupResult::Outcome::Cancelled:
        return DiscTitles::Cancelled;
    case cdaudio::TitleLookupResult::Outcome::Found:
        origin = platform::ForTerminal(result.origin);
        std::fprintf(stderr, "tolvane: titles: from %s\n", origin.c_str());
        player.m_titles = std::move(result.titles);
        return DiscTitles::Found;
    case cdaudio::TitleLookupResult::Outcome::NotFound:
        break;
    }
    std::fprintf(stderr, "tolvane: titles: no source knows the disc; it is imported under default names\n");
    origin = "default names";
    player.m_titles = DefaultTitles(player.m_trackCount, player.GetDiscId());
    player.m_discYear.clear();
    return DiscTitles::Defaults;
}

} // namespace cdimport
