#pragma once

#include <utility>

#include "cdaudio/TitleSource.h"

namespace cdaudio {

// The disc's own CD-Text, as the player read it into its title table when it opened the drive. A disc whose
// CD-Text holds no disc or track title (no packs, or only empty texts) yields nothing, so that the next
// source is asked.
class CdTextTitleSource : public TitleSource {
public:
    // A copy of the player's title table, taken before anything else fills it.
    explicit CdTextTitleSource(TitleTable titles)
        : m_titles(std::move(titles))
    {
    }

    std::string_view Name() const override { return "CD-Text"; }
    std::vector<TitleCandidate> Lookup(const DiscToc& toc) override;

private:
    TitleTable m_titles;
};

} // namespace cdaudio
