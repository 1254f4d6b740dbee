/*
 * Returns the first offset that more than half of all votes name.
 */
#include "rip/ReadOffsetVote.h"

#include <algorithm>

namespace rip {

std::optional<std::int32_t> MajorityReadOffset(std::span<const std::optional<std::int32_t>> votes)
{
    for (const std::optional<std::int32_t>& vote : votes) {
        if (!vote) {
            continue;
        }
        const auto count = std::count(votes.begin(), votes.end(), vote);
        // Empty votes stay in the total: for {6, nothing}, 2 * 1 > 2 is false, so nothing is
        // decided.
        if (2 * static_cast<std::size_t>(count) > votes.size()) {
            return vote;
        }
    }
    return std::nullopt;
}

} // namespace rip
