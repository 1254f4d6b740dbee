/*
 * Checks the throttle that stands between a sender of messages and their owner and thins out the
 * progress messages. A recording owner notes what gets through, and in which order. Progress
 * inside the interval is held back, with the newest value replacing the older one, until Flush
 * posts it; other messages pass at once.
 */
#include "cdimport/ProgressThrottle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

namespace {

struct Posted {
    platform::MessageId message;
    platform::WParam wparam;
    bool operator==(const Posted&) const = default;
};

class RecordingOwner final : public platform::MessageOwner {
public:
    bool PostMessage(platform::MessageId message, platform::WParam wparam, platform::LParam) override
    {
        posted.push_back({message, wparam});
        return true;
    }
    platform::LResult SendMessage(
        platform::MessageId message, platform::WParam wparam, platform::LParam) override
    {
        sent.push_back({message, wparam});
        // An arbitrary value that the test expects back, which proves that the throttle hands on
        // the owner's result.
        return 7;
    }
    std::vector<Posted> posted;
    std::vector<Posted> sent;
};

TEST(ProgressThrottle, PassesTheFirstProgressHoldsTheRestAndFlushesTheLast)
{
    RecordingOwner frame;
    // An hour never runs out during the test, so only the first progress may pass by itself.
    ProgressThrottle throttle(frame, std::chrono::hours(1));
    // 100 passes; 200, 300 and 400 are each replaced, and 500 is left for Flush.
    for (platform::WParam done = 100; done <= 500; done += 100)
        throttle.PostMessage(platform::UM_SET_PROGRESS, done, 0);
    throttle.PostMessage(platform::UM_SOURCE_END, 0, 0);
    EXPECT_EQ(throttle.SendMessage(platform::UM_SELECT_ITEM, 3, 0), 7);
    EXPECT_EQ(
        frame.posted, (std::vector<Posted> {{platform::UM_SET_PROGRESS, 100}, {platform::UM_SOURCE_END, 0}}));
    EXPECT_EQ(frame.sent, (std::vector<Posted> {{platform::UM_SELECT_ITEM, 3}}));

    throttle.Flush();
    EXPECT_EQ(frame.posted.back(), (Posted {platform::UM_SET_PROGRESS, 500})) << "the bar ends full";
    // The first Flush must also empty the held value, or this second one would post 500 again.
    const std::size_t count = frame.posted.size();
    throttle.Flush();
    EXPECT_EQ(frame.posted.size(), count) << "nothing held, nothing posted";
}

TEST(ProgressThrottle, PassesEveryProgressWithoutAnInterval)
{
    RecordingOwner frame;
    ProgressThrottle throttle(frame, std::chrono::seconds(0));
    throttle.PostMessage(platform::UM_SET_PROGRESS, 1, 0);
    throttle.PostMessage(platform::UM_SET_PROGRESS, 2, 0);
    EXPECT_EQ(
        frame.posted, (std::vector<Posted> {{platform::UM_SET_PROGRESS, 1}, {platform::UM_SET_PROGRESS, 2}}));
}

} // namespace
