// The read offset most tracks agree on.
#include "rip/ReadOffsetVote.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ReadOffsetVote, MoreThanHalfOfTheTracksMustNameTheOffset)
{
    using Votes = std::vector<std::optional<std::int32_t>>;
    struct Case {
        Votes votes;
        std::optional<std::int32_t> offset;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{6}, 6},
        {{6, 6, std::nullopt}, 6},
        // Half is not most: a track that matched nowhere counts against.
        {{6, std::nullopt}, std::nullopt},
        {{6, 0}, std::nullopt},
        {{std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
        {{-1164, 6, -1164}, -1164},
        {{0, 0, 6}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.votes));
        EXPECT_EQ(rip::MajorityReadOffset(c.votes), c.offset);
    }
}

} // namespace
