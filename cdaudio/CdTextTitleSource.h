#pragma once

#include "cdaudio/TitleSource.h"

class CDDAFile;

namespace cdaudio {

// The disc's own CD-Text, as the player read it when it opened the drive. A disc whose CD-Text
// holds no disc or track title (no packs, or only empty texts) yields nothing, so that the next
// source is asked.
class CdTextTitleSource : public TitleSource {
public:
    explicit CdTextTitleSource(const CDDAFile& player)
        : m_player(player)
    {
    }

    // Ask before any source that fills the player's title table: the table holds the CD-Text only
    // until then.
    std::vector<TitleCandidate> Lookup(const DiscToc& toc) override;

private:
    const CDDAFile& m_player;
};

} // namespace cdaudio
