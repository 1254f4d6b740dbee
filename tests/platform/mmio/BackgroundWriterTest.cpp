// The background writer: writes in the order started, a failure told by every later wait, and
// nothing left running when it is gone.
#include "platform/mmio/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BackgroundWriter, WritesInOrderAndTellsAFailureFromThenOn)
{
    std::vector<std::int64_t> written; // the writer's thread only, until a wait has returned
    {
        platform::BackgroundWriter writer([&](std::int64_t offset, std::span<const std::uint8_t>) {
            written.push_back(offset);
            return offset != 3;
        });
        const std::uint8_t byte = 0;
        std::uint64_t last = 0;
        for (std::int64_t offset = 0; offset < 3; ++offset)
            last = writer.Start(offset, {&byte, 1});
        EXPECT_EQ(last, 3u);
        EXPECT_TRUE(writer.WaitFor(last));
        EXPECT_EQ(written, (std::vector<std::int64_t> {0, 1, 2}));

        writer.Start(3, {&byte, 1});
        const std::uint64_t after = writer.Start(4, {&byte, 1});
        EXPECT_FALSE(writer.WaitFor(after));
        EXPECT_FALSE(writer.Wait()) << "a failed write is not forgotten";
        for (std::int64_t offset = 5; offset < 50; ++offset)
            writer.Start(offset, {&byte, 1});
    } // the destructor waits for the writes still queued
    ASSERT_EQ(written.size(), 50u);
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i], static_cast<std::int64_t>(i));
}

} // namespace
