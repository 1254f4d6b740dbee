#pragma once

#include <cstdint>

#include "cdaudio/DiscToc.h"
#include "tools/discmaker/DiscMaker.h"

namespace test {

// The table of contents a drive reports for a made disc of audio tracks in one session.
inline cdaudio::DiscToc TocOfLayout(const discmaker::Layout& layout)
{
    cdaudio::DiscToc toc;
    for (std::size_t t = 0; t < layout.trackStart.size(); ++t) {
        cdaudio::DiscTrack& track = toc.tracks.emplace_back();
        track.number = static_cast<std::uint8_t>(t + 1);
        track.start = layout.trackStart[t];
        track.end = layout.trackEnd[t];
        track.session = 1;
    }
    toc.firstAudio = 1;
    toc.lastAudio = static_cast<std::uint8_t>(layout.trackStart.size());
    toc.leadOut = layout.sessionLeadOut.back();
    return toc;
}

} // namespace test
