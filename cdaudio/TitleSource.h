#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cdaudio/DiscToc.h"
#include "cdaudio/TitleCandidate.h"

namespace cdaudio {

// A place that may know a disc's titles: the disc's own CD-Text, a CDDB server, and whatever
// service comes next. The CD import asks its sources in order (see TitleLookup.h) and never
// needs to know which one answered.
//
// Threads: Lookup and the candidates' reads run on the thread that looks the disc up (the import's,
// or the one of a playing disc's lookup) and may block on the network.
class TitleSource {
public:
    virtual ~TitleSource() = default;

    // The service as the window names it while it is asked ("CD-Text", "CDDB", ...).
    virtual std::string_view Name() const = 0;

    // The candidates for the disc, best first; none when the source does not know it.
    virtual std::vector<TitleCandidate> Lookup(const DiscToc& toc) = 0;

    // After a Lookup that found nothing: the address of the page where the user may add the disc
    // to the service; empty when the service has none.
    virtual std::string SubmissionUrl() const { return {}; }
};

} // namespace cdaudio
