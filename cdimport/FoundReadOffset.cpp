/*
 * Turns the verdicts on an import's tracks into votes on the drive's read offset, and words the
 * winning offset for the user.
 */
#include "cdimport/FoundReadOffset.h"

#include <vector>

#include "rip/ReadOffsetVote.h"
#include "rip/RipSettings.h"

namespace cdimport {

std::optional<std::int32_t> FoundReadOffset(std::span<const TrackResult> tracks, std::int32_t readOffset)
{
    // An accurate track names the offset it was read at; a mismatch the one that would match, if any.
    std::vector<std::optional<std::int32_t>> votes;
    for (const TrackResult& track : tracks) {
        if (!track.Written() || !track.verification)
            continue;
        // A mismatch without a matching offset still casts an empty vote, so the majority count
        // sees that track too.
        if (track.verification->Accurate())
            votes.emplace_back(readOffset);
        else if (track.verification->Mismatch())
            votes.push_back(track.verification->matchingOffset);
    }
    const std::optional<std::int32_t> offset = rip::MajorityReadOffset(votes);
    // An empty result differs from readOffset and is returned as it is. With tracks read at 0, a
    // majority for 6 gives 6 and one for 0 gives nothing.
    if (offset == readOffset)
        return std::nullopt;
    return offset;
}

std::string FoundReadOffsetText(std::int32_t offset)
{
    const std::string value = rip::OffsetText(offset);
    return "このドライブの読み取りオフセットは " + value + " サンプルのようです。「"
        + std::string(kSaveOffsetButton) + "」を押すと、設定 > 取込 のこのドライブの読み取りオフセットが "
        + value + " になり、次の取込から使われます。";
}

} // namespace cdimport
