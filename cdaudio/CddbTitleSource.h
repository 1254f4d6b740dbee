#pragma once

#include "cdaudio/TitleSource.h"

class CDDAFile;

namespace cdaudio {

// A CDDB server, through the player's client (its settings, its match list, its record reader).
// Each match of the query is a candidate labelled "category: DTITLE". When the identifier of the
// audio session finds nothing on a disc of several sessions, the identifier over every track and
// the last lead-out is tried as well, as many programs that submitted entries computed it; stderr
// says which identifier found the entry.
class CddbTitleSource : public TitleSource {
public:
    explicit CddbTitleSource(CDDAFile& player)
        : m_player(player)
    {
    }

    // The candidates read into the player's title table; they stay valid until the next Lookup.
    std::vector<TitleCandidate> Lookup(const DiscToc& toc) override;

private:
    CDDAFile& m_player;
};

} // namespace cdaudio
