#include "cdaudio/TitleSources.h"

#include "cdaudio/CdTextTitleSource.h"
#include "cdaudio/CddbTitleSource.h"

namespace cdaudio {

std::vector<std::unique_ptr<TitleSource>> MakeTitleSources(CDDAFile& player)
{
    std::vector<std::unique_ptr<TitleSource>> sources;
    sources.push_back(std::make_unique<CdTextTitleSource>(player));
    sources.push_back(std::make_unique<CddbTitleSource>(player));
    return sources;
}

} // namespace cdaudio
