#pragma once

#include "cdaudio/TitleSource.h"

namespace cdaudio {

class CddbClient;

// A CDDB server, through a client (its settings, its match list, its record reader).
// Each match of the query is a candidate labelled "category: DTITLE". When the identifier of the
// audio session finds nothing on a disc of several sessions, the identifier over every track and
// the last lead-out is tried as well, as many programs that submitted entries computed it; stderr
// says which identifier found the entry.
class CddbTitleSource : public TitleSource {
public:
    explicit CddbTitleSource(CddbClient& client)
        : m_client(client)
    {
    }

    // The candidates, read through the client; they stay valid while it lives, until the next
    // Lookup.
    std::string_view Name() const override { return "CDDB"; }
    std::vector<TitleCandidate> Lookup(const DiscToc& toc) override;

private:
    CddbClient& m_client;
};

} // namespace cdaudio
