/*
 * Builds the list of title sources; the order of the push_back calls is the order in which they
 * are asked.
 */
#include "cdaudio/TitleSources.h"

#include <utility>

#include "cdaudio/CdTextTitleSource.h"
#include "cdaudio/CddbTitleSource.h"
#include "cdaudio/MusicBrainzTitleSource.h"

namespace cdaudio {

std::vector<std::unique_ptr<TitleSource>> MakeTitleSources(
    TitleTable cdText, CddbClient& cddb, MusicBrainzSettings musicBrainz, const std::atomic<bool>* cancel)
{
    // The vector owns the sources, while LookUpTitles takes raw pointers, so it must outlive that
    // call.
    std::vector<std::unique_ptr<TitleSource>> sources;
    sources.push_back(std::make_unique<MusicBrainzTitleSource>(std::move(musicBrainz), cancel));
    sources.push_back(std::make_unique<CdTextTitleSource>(std::move(cdText)));
    sources.push_back(std::make_unique<CddbTitleSource>(cddb));
    return sources;
}

} // namespace cdaudio
