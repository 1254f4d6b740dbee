/*
 * Turns a disc's table of contents into its database ids, and those into the path and URL of its
 * file.
 */
#include "cdaudio/AccurateRipDisc.h"

#include <cstdio>
#include <vector>

#include "cdaudio/DiscId.h"
#include "platform/cdrom/CdSector.h"

namespace cdaudio {
namespace {

// The CDDB id counts absolute addresses.
constexpr std::uint32_t kLeadInFrames = platform::kCdLeadInSectors;

} // namespace

AccurateRipIds ComputeAccurateRipIds(std::span<const TocTrack> tracks, std::uint32_t leadOutLba)
{
    AccurateRipIds ids;
    std::vector<std::uint32_t> addresses;
    for (const TocTrack& track : tracks) {
        addresses.push_back(track.lba + kLeadInFrames);
        if (!track.audio) {
            continue;
        }
        ++ids.audioTracks;
        ids.id1 += track.lba;
        // A track at sector 0 still weighs in id2.
        ids.id2 += (track.lba > 0 ? track.lba : 1u) * ids.audioTracks;
    }
    // The lead-out counts as one more track. Audio tracks at 0 and 15000 with the lead-out at
    // 30000 give id1 = 45000 and id2 = 1*1 + 15000*2 + 30000*3 = 120001.
    ids.id1 += leadOutLba;
    ids.id2 += leadOutLba * (ids.audioTracks + 1);
    ids.cddb = CddbDiscId(addresses, leadOutLba + kLeadInFrames);
    return ids;
}

std::string DbarPath(const AccurateRipIds& ids)
{
    const std::string id1 = DiscIdText(ids.id1);
    char count[8];
    // The remainder keeps the number at three digits, so it fits the buffer.
    std::snprintf(count, sizeof count, "%03u", static_cast<unsigned>(ids.audioTracks % 1000));
    // With id1 = 45000, which is 0000afc8, and two audio tracks the path starts
    // "8/c/f/dBAR-002-0000afc8-".
    return std::string {id1[7], '/', id1[6], '/', id1[5], '/'} + "dBAR-" + count + "-" + id1 + "-"
        + DiscIdText(ids.id2) + "-" + DiscIdText(ids.cddb) + ".bin";
}

std::string DbarUrl(std::string_view serverUrl, const AccurateRipIds& ids)
{
    std::string url(serverUrl);
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url + "/" + DbarPath(ids);
}

} // namespace cdaudio
