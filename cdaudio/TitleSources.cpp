/*
 * Builds the list of title sources, whose push order decides that the disc's own text is tried
 * before a server is asked.
 */
#include "cdaudio/TitleSources.h"

#include <utility>

#include "cdaudio/CdTextTitleSource.h"
#include "cdaudio/CddbTitleSource.h"

namespace cdaudio {

std::vector<std::unique_ptr<TitleSource>> MakeTitleSources(TitleTable cdText, CddbClient& cddb)
{
    std::vector<std::unique_ptr<TitleSource>> sources;
    sources.push_back(std::make_unique<CdTextTitleSource>(std::move(cdText)));
    sources.push_back(std::make_unique<CddbTitleSource>(cddb));
    return sources;
}

} // namespace cdaudio
