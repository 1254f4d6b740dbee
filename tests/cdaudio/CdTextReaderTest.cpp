// The CD-Text reader: packs into the title table.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "cdaudio/CDDAFile.h"
#include "platform/cdrom/CdTextPacks.h"
#include "tests/cdaudio/FakeCdDevice.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// One 18-byte CD-Text pack before encoding: Reply turns it into four header bytes, twelve text
// bytes and two CRC bytes that stay zero. The track is the one the first text byte belongs to, and
// the position tells how many characters of that text earlier packs already held. A text must not
// exceed 12 bytes, because Reply copies it without a length check.
struct Pack {
    std::uint8_t type = 0x80;
    std::uint8_t track = 0;
    std::uint8_t position = 0;
    bool doubleByte = false;
    std::uint8_t block = 0;
    std::string_view text; // up to 12 bytes, zero-padded
};

// Builds the drive's raw answer: a 4-byte header followed by the packs in the order given. The
// buffer starts out zeroed, so short texts are padded and CRC fields stay zero without further
// work.
std::vector<std::uint8_t> Reply(std::initializer_list<Pack> packs)
{
    std::vector<std::uint8_t> reply(4 + 18 * packs.size(), 0);
    std::uint8_t sequence = 0;
    auto at = reply.begin() + 4;
    for (const Pack& p : packs) {
        at[0] = p.type;
        at[1] = p.track;
        // The sequence number runs on over the whole reply and does not restart when the block or
        // the type changes.
        at[2] = sequence++;
        // Bit 7 marks double-byte text, bits 4 to 6 hold the block and the low four bits the
        // position. Double-byte text in block 1 at position 0 gives 0x80 | 0x10 = 0x90. The
        // position must stay within 0 to 15 or it would spill into the block bits.
        at[3] = static_cast<std::uint8_t>((p.doubleByte ? 0x80 : 0) | p.block << 4 | p.position);
        std::copy(p.text.begin(), p.text.end(), at + 4);
        at += 18;
    }
    // The length is big-endian and leaves out its own two bytes: two packs make 4 + 36 = 40 bytes,
    // so the header says 0, 38.
    reply[0] = static_cast<std::uint8_t>((reply.size() - 2) >> 8);
    reply[1] = static_cast<std::uint8_t>((reply.size() - 2) & 0xFF);
    return reply;
}

// Runs ReadCDText on a player whose drive is replaced by a fake one that answers with the given
// bytes. The track count is set by hand because no disc is opened here, and it decides how wide
// the title rows become.
Rows ReadRows(std::uint8_t trackCount, const std::vector<std::uint8_t>& reply)
{
    cdaudio::CDDAFile player(nullptr);
    player.m_trackCount = trackCount;
    player.m_hDevice = std::make_unique<cdtest::FakeCdDevice>(
        std::make_shared<cdtest::DriveLog>(), cdtest::TocBuilder().Bytes(), reply);
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning void.
    EXPECT_TRUE(player.ReadCDText(cdaudio::CDDAFile::kCdTextAttempts));
    return player.m_titles;
}

using namespace std::string_view_literals;

TEST(CdTextReader, PiecesAcrossPacksAndCharacterPositions)
{
    struct Case {
        const char* name;
        std::uint8_t tracks;
        std::vector<std::uint8_t> reply;
        // Index of the title row to compare, which is the pack type less 0x80: type 0x81 fills row
        // 1 and 0x8F fills row 15.
        std::size_t row;
        std::vector<std::string> expected;
    };
    // The sv suffix keeps the zero bytes that separate texts; a view made from a plain literal
    // would stop at the first one. In the first case "ABC" ends track 0 and "DEFGHIJK" opens track
    // 1. The next pack says track 1, position 8, matching those eight characters, so "LM" is
    // joined on and "WXYZ" goes to track 2.
    const Case cases[] = {
        {"a title continued in the next pack", 2,
            Reply(
                {{0x80, 0, 0, false, 0, "ABC\0DEFGHIJK"sv}, {0x80, 1, 8, false, 0, "LM\0WXYZ\0\0\0\0\0"sv}}),
            0, {"ABC", "DEFGHIJKLM", "WXYZ"}},
        {"a full pack, then its text goes on without carry", 1,
            Reply({{0x81, 1, 0, false, 0, "ABCDEFGHIJKL"sv}, {0x81, 1, 12, false, 0, "MNOP\0"sv}}), 1,
            {"", "ABCDEFGHIJKLMNOP"}},
        {"a pack starting with the end of the previous text", 2,
            Reply({{0x80, 1, 0, false, 0, "ABCDEFGHIJKL"sv}, {0x80, 1, 12, false, 0, "\0MNOP\0"sv}}), 0,
            {"", "ABCDEFGHIJKL", "MNOP"}},
        {"double-byte text without size information is decoded by the bytes", 2,
            Reply({{0x80, 0, 0, true, 0, "\x83\x65\x83\x58\0\0\x83\x67x\0\0\0"sv},
                {0x80, 2, 0, true, 0, "\x94\xd5"sv}}),
            0, {"テス", "トx", "盤"}},
        {"a second language block does not overwrite block 0", 1,
            Reply({{0x80, 0, 0, false, 0, "Disc\0One\0"sv},
                {0x80, 0, 0, true, 1, "\x83\x41\0\0\x83\x42\0\0"sv}}),
            0, {"Disc", "One"}},
        {"pieces beyond the last track are dropped", 1,
            Reply(
                {{0x8F, 0, 0, false, 0, "\x01\x01\x03\0\x04\0\0"sv}, {0x80, 1, 0, false, 0, "A\0B\0C\0"sv}}),
            15, {"\x01\x01\x03", "\x04"}},
        {"packs of other types are skipped and keep the carry", 2,
            Reply({{0x80, 0, 0, false, 0, "ABC\0DEFGHIJK"sv}, {0x90, 0, 0, false, 0, "ZZZZ"sv},
                {0x80, 1, 8, false, 0, "LM\0"sv}}),
            0, {"ABC", "DEFGHIJKLM", ""}},
        {"an empty text does not end the pack", 4,
            Reply({{0x80, 0, 0, false, 0, "A\0\0BC\0DEFGHI"sv}, {0x80, 3, 6, false, 0, "JKL\0"sv}}), 0,
            {"A", "", "BC", "DEFGHIJKL", ""}},
        {"a position of 15 appends", 1,
            Reply({{0x80, 1, 0, false, 0, "ABCDEFGHIJKL"sv}, {0x80, 1, 12, false, 0, "MNOPQRSTUVWX"sv},
                {0x80, 1, 15, false, 0, "YZ\0"sv}}),
            0, {"", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rows rows = ReadRows(c.tracks, c.reply);
        // Fatal, because the lookup by c.row below reaches index 15.
        ASSERT_EQ(rows.size(), 16u);
        for (const auto& row : rows) {
            // Column 0 belongs to the disc, hence one entry more than there are tracks. This also
            // shows that a piece past the last track does not widen a row: with one track, "B" and
            // "C" leave the row at two entries.
            EXPECT_EQ(row.size(), c.tracks + 1u);
        }
        EXPECT_EQ(rows[c.row], c.expected);
    }
}

// The length 2 covers just the two remaining header bytes, so there is no pack to read. ReadRows
// still expects success, and the rows hold one empty string for the disc and one for each of the
// three tracks.
TEST(CdTextReader, HeaderWithoutPacksGivesEmptyEntries)
{
    const Rows rows = ReadRows(3, {0, 2, 0, 0});
    for (const auto& row : rows) {
        EXPECT_EQ(row, (std::vector<std::string>(4)));
    }
}

// Whatever texts a disc carries, the reader gets back what the packs were made from.
TEST(CdTextReader, ReadsBackWhatThePacksWereMadeOf)
{
    struct Case {
        const char* name;
        bool doubleByte;
        std::vector<std::string> titles;
        // Left empty, the performer row is not compared.
        std::vector<std::string> performers;
        std::vector<std::string> decoded; // what the titles read back as, when not the same
    };
    // Lengths are chosen around the 12 text bytes of a pack: 40 characters need at least four
    // packs, and a title of exactly twelve leaves no room for its closing zero in the same pack.
    const Case cases[] = {
        {"short", false, {"Disc", "One", "Two", "Three"}, {"", "", "P", ""}, {}},
        {"long and empty", false, {"A disc title of some length", "", "x", std::string(40, 'y')},
            {"Band", "", "", ""}, {}},
        {"twelve exactly", false, {"ABCDEFGHIJKL", "MNOPQRSTUVWX", "1", ""}, {}, {}},
        {"shift-jis", true,
            {"\x83\x65\x83\x58\x83\x67\x94\xd5", "\x83\x67\x83\x89\x83\x62\x83\x4e 1", "odd", ""}, {},
            {"テスト盤", "トラック 1", "odd", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::CdTextBlock block;
        block.doubleByte = c.doubleByte;
        block.characterCode = c.doubleByte ? platform::kCdTextCharsetMsJis : platform::kCdTextCharsetLatin1;
        block.firstTrack = 1;
        // Tracks 1 to 3 plus the disc text at index 0 make the four entries that the title lists
        // above hold.
        block.lastTrack = 3;
        block.texts[0] = c.titles;
        block.texts[1] = c.performers;
        const auto reply = platform::CdTextReply(platform::BuildCdTextPacks(std::span(&block, 1)));
        const Rows rows = ReadRows(3, reply);
        EXPECT_EQ(rows[0], c.decoded.empty() ? c.titles : c.decoded);
        if (!c.performers.empty()) {
            EXPECT_EQ(rows[1], c.performers);
        }
    }
}

// Makes a block with titles alone, entry 0 being the disc title and the rest tracks from 1 up. The
// list must not be empty, since the last track is its size less one. Double-byte mode follows from
// the character code, so the two cannot disagree.
platform::CdTextBlock Block(std::uint8_t language, std::uint8_t code, std::vector<std::string> titles)
{
    platform::CdTextBlock block;
    block.language = language;
    block.characterCode = code;
    block.doubleByte = code == platform::kCdTextCharsetMsJis;
    block.firstTrack = 1;
    block.lastTrack = static_cast<std::uint8_t>(titles.size() - 1);
    // The move comes after the size has been read for lastTrack; the other way round the count
    // would be taken from a moved-from vector.
    block.texts[0] = std::move(titles);
    return block;
}

// Which block gives the titles, and how its character code decodes them.
TEST(CdTextReader, OneBlockByLanguageDecodedByItsCharacterCode)
{
    constexpr std::uint8_t kEnglish = 0x09;
    constexpr std::uint8_t kGerman = 0x08;
    constexpr std::uint8_t kJapanese = 0x69;
    constexpr std::uint8_t kAscii = 0x01;
    using platform::kCdTextCharsetLatin1;
    using platform::kCdTextCharsetMsJis;
    struct Case {
        const char* name;
        std::vector<platform::CdTextBlock> blocks;
        std::vector<std::string> titles;
    };
    // Without a Japanese block the first block wins; with one, it is taken even from second place.
    // Expected titles are UTF-8. A TAB copies the entry before it as already resolved, so "Same",
    // TAB, TAB gives "Same" three times, and double-byte text uses two TAB bytes for the same
    // effect.
    const Case cases[] = {
        {"English and German: block 0, Latin-1",
            {Block(kEnglish, kCdTextCharsetLatin1, {"Caf\xE9", "M\xE9lodie"}),
                Block(kGerman, kCdTextCharsetLatin1, {"Kaffee", "Lied"})},
            {"Café", "Mélodie"}},
        {"the Japanese block wherever it stands",
            {Block(kEnglish, kCdTextCharsetLatin1, {"Sonata", "Track"}),
                Block(kJapanese, kCdTextCharsetMsJis, {"\x83\x5C\x83\x69\x83\x5E", "\x8B\xC8"})},
            {"ソナタ", "曲"}},
        // Latin-1 bytes that are valid code page 932 as well stay Latin-1.
        {"Latin-1 is not taken for code page 932",
            {Block(kEnglish, kCdTextCharsetLatin1, {"Bj\xF6rk", "\xC9t\xE9"})}, {"Björk", "Été"}},
        {"ASCII", {Block(kEnglish, kAscii, {"Plain", "Text"})}, {"Plain", "Text"}},
        {"a TAB repeats the previous track",
            {Block(kEnglish, kCdTextCharsetLatin1, {"Disc", "Same", "\t", "\t", "New"})},
            {"Disc", "Same", "Same", "Same", "New"}},
        {"two TABs in double-byte text",
            {Block(kJapanese, kCdTextCharsetMsJis, {"\x94\xD5", "\x8B\xC8", "\t\t"})}, {"盤", "曲", "曲"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = platform::CdTextReply(platform::BuildCdTextPacks(c.blocks));
        const Rows rows = ReadRows(static_cast<std::uint8_t>(c.titles.size() - 1), reply);
        EXPECT_EQ(rows[0], c.titles);
    }
}

// On a disc whose packs carry CRCs a damaged pack is dropped; packs without CRCs (all zero, as the
// hand-made replies above) are all taken.
TEST(CdTextReader, PacksWithAWrongCrcAreDropped)
{
    const platform::CdTextBlock block
        = Block(0x09, platform::kCdTextCharsetLatin1, {"Disc", "One", "Two", "Three"});
    auto reply = platform::CdTextReply(platform::BuildCdTextPacks(std::span(&block, 1)));
    EXPECT_EQ(ReadRows(3, reply)[0], (std::vector<std::string> {"Disc", "One", "Two", "Three"}));
    reply[4 + 4] = 'X'; // "Disc" of the first pack, its CRC left as it was
    // The first pack holds "Disc", a zero, "One", a zero and "Two": 4 + 1 + 3 + 1 + 3 = 12 bytes.
    // Dropping it loses three texts. The second pack begins with the zero that ends "Two", so
    // "Three" still lands on track 3.
    EXPECT_EQ(ReadRows(3, reply)[0], (std::vector<std::string> {"", "", "", "Three"}));
}

// Covers the retry limit and what becomes of titles from an earlier read: a failed read from a
// present drive empties the rows, while a missing drive leaves them as they were.
TEST(CdTextReader, AttemptsAndFailures)
{
    const auto reply = Reply({{0x80, 0, 0, false, 0, "Disc\0"sv}});
    struct Case {
        const char* name;
        // How many requests the fake drive refuses before it answers. With five attempts allowed,
        // four refusals still succeed and five do not.
        int failures;
        bool disc;
        bool succeeds;
    };
    const Case cases[] = {{"answers at the fifth attempt", 4, true, true},
        {"refuses five times", 5, true, false}, {"a disc without CD-Text", 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cdaudio::CDDAFile player(nullptr);
        player.m_trackCount = 1;
        // Leftovers from an earlier disc, so that the checks below can tell replaced or cleared
        // rows from untouched ones.
        player.m_titles[0] = {"old", "titles"};
        auto log = std::make_shared<cdtest::DriveLog>();
        player.m_hDevice = std::make_unique<cdtest::FakeCdDevice>(
            log, cdtest::TocBuilder().Bytes(), c.disc ? std::optional(reply) : std::nullopt, c.failures);
        EXPECT_EQ(player.ReadCDText(5), c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(player.m_titles[0], (std::vector<std::string> {"Disc", ""}));
        } else {
            for (const auto& row : player.m_titles) {
                // A cleared row has no entries at all, unlike the rows of empty strings that a
                // successful read of a reply without packs gives.
                EXPECT_TRUE(row.empty());
            }
        }
    }
    cdaudio::CDDAFile noDevice(nullptr);
    noDevice.m_titles[0] = {"kept"};
    EXPECT_FALSE(noDevice.ReadCDText(5));
    EXPECT_EQ(noDevice.m_titles[0], (std::vector<std::string> {"kept"}));
}

} // namespace
