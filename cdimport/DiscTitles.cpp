#include "cdimport/DiscTitles.h"

#include <cstdio>
#include <utility>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/CddbClient.h"
#include "cdaudio/TitleSources.h"
#include "cdimport/ImportTexts.h"
#include "platform/text/TerminalText.h"

namespace cdimport {

DiscQuery DiscQueryOf(const cdaudio::CDDAFile& player)
{
    return {
        player.m_titles, cdaudio::TocOf(player), cdaudio::CddbSettingsOf(player), player.m_cancelLookup, {}};
}

FoundTitles LookUpDiscTitles(const DiscQuery& disc, const cdaudio::ChooseTitles& choose)
{
    cdaudio::CddbClient cddb(disc.cddb, disc.toc.tracks.size(), disc.cancel);
    const auto sources = cdaudio::MakeTitleSources(disc.cdText, cddb);
    std::vector<cdaudio::TitleSource*> order;
    for (const auto& source : sources)
        order.push_back(source.get());
    auto result = cdaudio::LookUpTitles(order, disc.toc, choose, disc.asking);
    FoundTitles found;
    switch (result.outcome) {
    case cdaudio::TitleLookupResult::Outcome::Cancelled:
        found.outcome = DiscTitles::Cancelled;
        return found;
    case cdaudio::TitleLookupResult::Outcome::Found:
        found.outcome = DiscTitles::Found;
        found.origin = platform::ForTerminal(result.origin);
        std::fprintf(stderr, "tolvane: titles: from %s\n", found.origin.c_str());
        found.titles = std::move(result.entry.titles);
        found.year = std::move(result.entry.year);
        return found;
    case cdaudio::TitleLookupResult::Outcome::NotFound:
        break;
    }
    std::fprintf(stderr, "tolvane: titles: no source knows the disc\n");
    found.origin = "default names";
    return found;
}

DiscTitles FindDiscTitles(cdaudio::CDDAFile& player, const cdaudio::ChooseTitles& choose, std::string& origin,
    const cdaudio::AskingSource& asking)
{
    DiscQuery query = DiscQueryOf(player);
    query.asking = asking;
    FoundTitles found = LookUpDiscTitles(query, choose);
    switch (found.outcome) {
    case DiscTitles::Cancelled:
        return DiscTitles::Cancelled;
    case DiscTitles::Found:
        origin = std::move(found.origin);
        player.m_titles = std::move(found.titles);
        player.m_discYear = std::move(found.year);
        return DiscTitles::Found;
    case DiscTitles::Defaults:
        break;
    }
    std::fprintf(stderr, "tolvane: titles: the disc is imported under default names\n");
    origin = std::move(found.origin);
    player.m_titles = DefaultTitles(player.m_trackCount, player.GetDiscId());
    player.m_discYear.clear();
    return DiscTitles::Defaults;
}

} // namespace cdimport
