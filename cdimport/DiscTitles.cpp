/*
 * Asks the title sources about a disc and stores the answer in the player. DiscQueryOf gathers
 * what the lookup needs, LookUpDiscTitles works from that query, and FindDiscTitles joins the two
 * and then sets the player's titles, year and release together.
 */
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
    // The query keeps a pointer to the cancel flag, not a copy, so the flag must outlive the
    // lookup.
    return {player.m_titles, cdaudio::TocOf(player), cdaudio::CddbSettingsOf(player), player.m_musicBrainz,
        player.m_cancelLookup, {}};
}

FoundTitles LookUpDiscTitles(const DiscQuery& disc, const cdaudio::ChooseTitles& choose)
{
    cdaudio::CddbClient cddb(disc.cddb, disc.toc.tracks.size(), disc.cancel);
    const auto sources = cdaudio::MakeTitleSources(disc.cdText, cddb, disc.musicBrainz, disc.cancel);
    // Borrows its pointers from `sources`, which must live until LookUpTitles returns.
    std::vector<cdaudio::TitleSource*> order;
    for (const auto& source : sources)
        order.push_back(source.get());
    auto result = cdaudio::LookUpTitles(order, disc.toc, choose, disc.asking);
    FoundTitles found;
    // Taken before the switch, so that a cancelled or unsuccessful lookup also reports the service
    // that did not know the disc.
    found.unknownAt = std::move(result.unknownAt);
    found.submissionUrl = std::move(result.submissionUrl);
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
        found.release = std::move(result.entry.release);
        return found;
    case cdaudio::TitleLookupResult::Outcome::NotFound:
        break;
    }
    std::fprintf(stderr, "tolvane: titles: no source knows the disc\n");
    // The outcome still has its initial value, Defaults.
    found.origin = "default names";
    return found;
}

DiscTitles FindDiscTitles(cdaudio::CDDAFile& player, const cdaudio::ChooseTitles& choose, FoundTitles& found,
    const cdaudio::AskingSource& asking)
{
    DiscQuery query = DiscQueryOf(player);
    query.asking = asking;
    found = LookUpDiscTitles(query, choose);
    switch (found.outcome) {
    case DiscTitles::Cancelled:
        return DiscTitles::Cancelled;
    case DiscTitles::Found:
        // Copied rather than moved, since `found` goes back to the caller. When the source gave no
        // release, the assignment below clears the one the player held.
        player.m_titles = found.titles;
        player.m_discYear = found.year;
        player.m_release = found.release;
        return DiscTitles::Found;
    case DiscTitles::Defaults:
        break;
    }
    std::fprintf(stderr, "tolvane: titles: the disc is imported under default names\n");
    player.m_titles = DefaultTitles(player.m_trackCount, player.GetDiscId());
    // Year and release are emptied too, or values from an earlier lookup would stay beside the
    // default names.
    player.m_discYear.clear();
    player.m_release.reset();
    return DiscTitles::Defaults;
}

} // namespace cdimport
