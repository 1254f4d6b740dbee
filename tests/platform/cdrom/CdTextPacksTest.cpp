#include "platform/cdrom/CdTextPacks.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using platform::CdTextBlock;

TEST(CdTextPacks, CrcIsTheInvertedCcittCrc)
{
    // CRC-16 with polynomial 0x1021 and initial value 0 gives 0x31C3 for "123456789".
    constexpr std::string_view check = "123456789";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(check.data());
    EXPECT_EQ(platform::CdTextCrc(std::span(bytes, check.size())), 0xFFFF ^ 0x31C3);
}

// Titles "ABC" (disc), "DEFGHIJKLMNO" (12 letters, track 1) and "PQ" (track 2) split over
// packs: each pack names the track and character position of its first byte.
TEST(CdTextPacks, PacksCarryTrackAndCharacterPosition)
{
    CdTextBlock block;
    block.firstTrack = 1;
    block.lastTrack = 2;
    block.texts[0] = {"ABC", "DEFGHIJKLMNO", "PQ"};
    const auto packs = platform::BuildCdTextPacks(std::span(&block, 1));
    // 4 + 13 + 3 = 20 bytes: two title packs, then three size packs.
    ASSERT_EQ(packs.size(), 5 * 18u);
    auto pack = [&](std::size_t i) { return std::span(packs).subspan(i * 18, 18); };
    EXPECT_EQ(pack(0)[0], 0x80);
    EXPECT_EQ(pack(0)[1], 0);
    EXPECT_EQ(pack(0)[3], 0);
    EXPECT_EQ(std::string(pack(0).begin() + 4, pack(0).begin() + 16), std::string("ABC\0DEFGHIJK", 12));
    EXPECT_EQ(pack(1)[1], 1); // continues track 1's title
    EXPECT_EQ(pack(1)[3], 8); // after its 8 first letters
    EXPECT_EQ(std::string(pack(1).begin() + 4, pack(1).begin() + 16), std::string("LMNO\0PQ\0\0\0\0\0", 12));
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(pack(i)[2], i) << "sequence number";
    }
    // Size information: character code, tracks, 2 title packs, 3 size packs, last sequence 4.
    EXPECT_EQ(pack(2)[0], 0x8F);
    EXPECT_EQ(pack(2)[5], 1);
    EXPECT_EQ(pack(2)[6], 2);
    EXPECT_EQ(pack(2)[8], 2);
    EXPECT_EQ(pack(3)[11], 3); // count of 0x8F packs (byte 19 of the information)
    EXPECT_EQ(pack(3)[12], 4); // last sequence number of block 0 (byte 20)
    EXPECT_EQ(pack(4)[8], 0x09); // language of block 0 (byte 28)
}

TEST(CdTextPacks, DoubleByteBlocksPadTextsAndNumberTheirBlock)
{
    CdTextBlock english;
    english.texts[0] = {"A", "B"};
    CdTextBlock japanese;
    japanese.doubleByte = true;
    japanese.characterCode = platform::kCdTextCharsetMsJis;
    japanese.language = 0x69;
    japanese.texts[0] = {"\x83\x65\x83\x58\x83\x67", "x"}; // three characters, then one odd byte
    const CdTextBlock blocks[] = {english, japanese};
    const auto packs = platform::BuildCdTextPacks(blocks);
    ASSERT_EQ(packs.size(), 8 * 18u);
    const auto first = std::span(packs).subspan(4 * 18, 18);
    EXPECT_EQ(first[2], 4); // sequence numbers run on from the first block
    EXPECT_EQ(first[3], 0x80 | 1 << 4); // double-byte, block 1
    const std::string text(first.begin() + 4, first.begin() + 16);
    EXPECT_EQ(text, std::string("\x83\x65\x83\x58\x83\x67\0\0x\0\0\0", 12));
}

} // namespace
