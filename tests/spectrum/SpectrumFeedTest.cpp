/*
 * Checks how a byte buffer is split over the feed's two blocks: 8192 bytes go to the first 4096
 * values of firstBlock, the next 8192 to those of secondBlock, and later values are left alone.
 * Missing input becomes zeros. Given a sample format, CopyFrom first turns each frame into a
 * 16-bit left and right pair. The raw byte tests prefill blocks with a marker to tell written
 * values from untouched ones.
 */
#include "spectrum/SpectrumFeed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Bytes 0, 1, 2, ... (mod 251, so no two neighbouring values repeat a pattern of 256).
std::vector<std::byte> Counting(std::size_t size)
{
    std::vector<std::byte> bytes(size);
    // The values run from 1 to 251 and start again, so index 250 gives 251 and index 251 gives 1.
    // No byte is 0, so a zero found in a block comes from the filling, not from the source.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::byte>(i % 251 + 1);
    return bytes;
}

std::int16_t ValueAt(const std::vector<std::byte>& bytes, std::size_t value)
{
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + 2 * value, 2);
    return v;
}

TEST(SpectrumFeed, CopiesTheFirst16384BytesIntoTheTwoBlocks)
{
    auto feed = std::make_unique<SpectrumFeed>();
    feed->firstBlock.fill(7);
    feed->secondBlock.fill(7);
    // Longer than the 16384 bytes taken, so the last 3616 must be ignored.
    const std::vector<std::byte> buffer = Counting(20000);
    feed->CopyFrom(buffer);
    for (std::size_t i = 0; i < 4096; ++i) {
        ASSERT_EQ(feed->firstBlock[i], ValueAt(buffer, i)) << i;
        ASSERT_EQ(feed->secondBlock[i], ValueAt(buffer, 4096 + i)) << i;
    }
    for (std::size_t i = 4096; i < SpectrumFeed::kBlockValues; ++i) {
        ASSERT_EQ(feed->firstBlock[i], 7) << "never written: " << i;
        ASSERT_EQ(feed->secondBlock[i], 7) << "never written: " << i;
    }
}

TEST(SpectrumFeed, ShortBuffersFillTheRestWithZeros)
{
    // Sizes inside the first block, at its end, an odd size inside the second, and nothing.
    for (const std::size_t size :
        {std::size_t {1000}, std::size_t {8192}, std::size_t {8193}, std::size_t {16383}, std::size_t {0}}) {
        SCOPED_TRACE(size);
        auto feed = std::make_unique<SpectrumFeed>();
        feed->firstBlock.fill(-1);
        feed->secondBlock.fill(-1);
        // A heap block of exactly this size, so that reading beyond it shows under ASan.
        const std::vector<std::byte> source = Counting(size);
        feed->CopyFrom(source);

        // The expected result is the source padded with zero bytes, not zero values: at size 8193
        // the first value of secondBlock has one source byte and one zero byte.
        std::vector<std::byte> expected = source;
        expected.resize(SpectrumFeed::kCopyBytes, std::byte {0});
        for (std::size_t i = 0; i < 4096; ++i) {
            ASSERT_EQ(feed->firstBlock[i], ValueAt(expected, i)) << i;
            ASSERT_EQ(feed->secondBlock[i], ValueAt(expected, 4096 + i)) << i;
        }
        EXPECT_EQ(feed->firstBlock[4096], -1);
        EXPECT_EQ(feed->secondBlock[4096], -1);
    }
}

TEST(SpectrumFeed, NullDataCountsAsEmpty)
{
    auto feed = std::make_unique<SpectrumFeed>();
    feed->firstBlock.fill(3);
    // The size claims a full buffer, yet the null pointer must win and give zeros.
    feed->CopyFrom(nullptr, 16384);
    EXPECT_EQ(feed->firstBlock[0], 0);
    EXPECT_EQ(feed->firstBlock[4095], 0);
}

} // namespace

namespace {

TEST(SpectrumFeed, OtherFormatsAreShownAs16BitStereo)
{
    struct Case {
        const char* name;
        SampleFormat format;
        std::vector<std::uint8_t> frame; // one frame, repeated
        std::int16_t left;
        std::int16_t right;
    };
    // The format lists tag, channels, bits and bytes per frame. 8-bit samples are centred on 128:
    // (0xC0 - 128) * 256 = 0x4000. Wider integers keep their top two bytes, so 11 34 12 becomes
    // 0x1234. The floats are 0.5 and -2.5; the second is clipped to -1 and becomes -32767. Mono
    // fills both sides, and channels after the second are dropped.
    const std::vector<Case> cases = {
        {"8-bit mono", {1, 1, 8, 1}, {0xC0}, 0x4000, 0x4000},
        {"24-bit stereo", {1, 2, 24, 6}, {0x11, 0x34, 0x12, 0xFF, 0xCD, 0xAB}, 0x1234, -0x5433},
        {"32-bit, 6 channels", {1, 6, 32, 24},
            {0, 0, 0x00, 0x40, 0, 0, 0x00, 0xC0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 0x4000,
            -0x4000},
        {"float stereo, clipped", {3, 2, 32, 8}, {0, 0, 0, 0x3F, 0, 0, 0x20, 0xC0}, 16384, -32767},
        {"unknown tag", {2, 2, 4, 2}, {0x12, 0x34}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> buffer;
        // The two blocks take 4096 frames at two values each, so 5000 fill them without padding.
        for (int i = 0; i < 5000; ++i)
            buffer.insert(buffer.end(), c.frame.begin(), c.frame.end());
        auto feed = std::make_unique<SpectrumFeed>();
        feed->CopyFrom(std::as_bytes(std::span(buffer)), c.format);
        for (std::size_t i : {std::size_t {0}, std::size_t {4094}}) {
            EXPECT_EQ(feed->firstBlock[i], c.left);
            EXPECT_EQ(feed->firstBlock[i + 1], c.right);
            EXPECT_EQ(feed->secondBlock[i], c.left);
            EXPECT_EQ(feed->secondBlock[i + 1], c.right);
        }
    }
}

} // namespace
