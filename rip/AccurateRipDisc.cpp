/*
 * Derives a disc's database ids from its table of contents, then the path and URL of its checksum
 * file from those ids. The sums are unsigned 32-bit and wrap round.
 */
#include "rip/AccurateRipDisc.h"

#include <cstdio>

#include "cdaudio/DiscId.h"

namespace rip {

AccurateRipIds AccurateRipIdsOf(const cdaudio::DiscToc& toc)
{
    AccurateRipIds ids;
    for (const cdaudio::DiscTrack& track : toc.tracks) {
        if (!track.audio) {
            continue;
        }
        const std::uint32_t lba = cdaudio::SectorOf(track.start);
        ++ids.audioTracks;
        ids.id1 += lba;
        // A track at sector 0 still weighs in id2.
        ids.id2 += (lba > 0 ? lba : 1u) * ids.audioTracks;
    }
    const std::uint32_t leadOut = cdaudio::SectorOf(toc.leadOut);
    ids.id1 += leadOut;
    // The lead-out weighs as one more track: audio at sectors 0 and 100 with lead-out 300 gives
    // id1 400 and id2 1 + 200 + 900 = 1101.
    ids.id2 += leadOut * (ids.audioTracks + 1);
    ids.cddb = cdaudio::CddbDiscId(toc.AllStarts(), toc.leadOut);
    return ids;
}

std::string DbarPath(const AccurateRipIds& ids)
{
    const std::string id1 = cdaudio::DiscIdText(ids.id1);
    char count[8];
    std::snprintf(count, sizeof count, "%03u", static_cast<unsigned>(ids.audioTracks % 1000));
    // An id1 of 0012ab34 gives the directories 4/3/b/.
    return std::string {id1[7], '/', id1[6], '/', id1[5], '/'} + "dBAR-" + count + "-" + id1 + "-"
        + cdaudio::DiscIdText(ids.id2) + "-" + cdaudio::DiscIdText(ids.cddb) + ".bin";
}

std::string DbarUrl(std::string_view serverUrl, const AccurateRipIds& ids)
{
    std::string url(serverUrl);
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url + "/" + DbarPath(ids);
}

} // namespace rip
