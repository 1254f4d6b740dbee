// Reading a file held in memory: a read of nothing (an empty span, whose pointer may be null)
// reads nothing and is no fault, at the start, inside and past the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/mmio/MmioFile.h"

namespace {

TEST(MmioFileRead, AnEmptyReadOfMemoryReadsNothing)
{
    const std::vector<std::uint8_t> bytes {'R', 'I', 'F', 'F', 4, 0, 0, 0};
    const auto file = platform::MmioFile::OpenMemory(bytes);
    ASSERT_NE(file, nullptr);
    for (const std::int64_t at : {0, 3, 8, 20}) {
        SCOPED_TRACE(at);
        ASSERT_EQ(file->Seek(at, SEEK_SET), at);
        EXPECT_EQ(file->Read(std::span<std::uint8_t> {}), 0);
    }
    std::vector<std::uint8_t> two(2);
    ASSERT_EQ(file->Seek(6, SEEK_SET), 6);
    EXPECT_EQ(file->Read(two), 2);
}

} // namespace
