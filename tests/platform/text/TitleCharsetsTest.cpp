// Titles decoded by the rule of their source, and outside text made safe for one line or stderr.
#include "platform/text/TitleCharsets.h"

#include <gtest/gtest.h>

#include "platform/text/TerminalText.h"
#include "platform/text/TitleText.h"

namespace {

struct CddbCase {
    const char* name;
    int level;
    std::string bytes;
    std::string utf8;
};

TEST(CddbText, DecodedByTheProtocolLevel)
{
    const CddbCase cases[] = {
        {"level 6 UTF-8", 6, "Bj\xC3\xB6rk", "Björk"},
        {"level 6 Japanese UTF-8", 6, "\xE6\x9D\xB1\xE4\xBA\xAC", "東京"},
        {"level 6 accented Latin stays", 6, "M\xC3\xA9lodie", "Mélodie"},
        {"level 6 curly apostrophes stay", 6, "Rock\xE2\x80\x99n\xE2\x80\x99Roll", "Rock’n’Roll"},
        {"level 6 one apostrophe stays", 6, "Don\xE2\x80\x99t Stop", "Don’t Stop"},
        // "ソナタ" in code page 932, read as Windows-1252 and sent as UTF-8.
        {"level 6 Windows-1252 mojibake", 6, "\xC6\x92\\\xC6\x92i\xC6\x92^", "ソナタ"},
        // "東京" read as Latin-1: four C1 controls.
        {"level 6 Latin-1 mojibake", 6, "\xC2\x93\xC2\x8C\xC2\x8B\xC2\x9E", "東京"},
        {"level 6 mojibake among ASCII", 6, "Best \xC6\x92\\\xC6\x92i\xC6\x92^", "Best ソナタ"},
        // "日本語" and "Café" as UTF-8 read as Latin-1, from entries that mix character sets.
        {"level 6 UTF-8 read as Latin-1", 6,
            "\xC3\xA6\xC2\x97\xC2\xA5\xC3\xA6\xC2\x9C\xC2\xAC\xC3\xA8\xC2\xAA\xC2\x9E", "日本語"},
        {"level 6 UTF-8 read as Latin-1 among ASCII", 6, "Caf\xC3\x83\xC2\xA9 Best", "Café Best"},
        {"level 6 bytes that are no UTF-8 are Latin-1", 6, "Caf\xE9", "Café"},
        {"level 5 Latin-1", 5, "M\xE9lodie", "Mélodie"},
        // Valid code page 932 too, but without a C1 byte: Latin-1.
        {"level 5 Latin-1 that is also code page 932", 5, "Bj\xF6rk \xC9t\xE9", "Björk Été"},
        {"level 5 code page 932", 5, "\x83\x5C\x83\x69\x83\x5E", "ソナタ"},
        {"level 1 code page 932", 1, "\x93\x8C\x8B\x9E", "東京"},
        {"level 5 C1 byte that is no code page 932", 5, "\x80x", "\u0080x"},
        {"level 5 UTF-8 bytes are read as Latin-1", 5, "\xC3\xB6", "Ã¶"},
        {"ASCII", 6, "Plain / Text", "Plain / Text"},
    };
    for (const CddbCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::CddbTextToUtf8(c.bytes, c.level), c.utf8);
    }
}

TEST(CddbText, Utf8ReadAsLatin1IsRepairedOnlyWhenItsBytesAreText)
{
    const struct {
        const char* name;
        std::string utf8;
        std::optional<std::string> repaired;
    } cases[] = {
        {"double-encoded", "\xC3\xA3\xC2\x81\xC2\x82", "あ"},
        {"accented Latin: its bytes are no UTF-8", "M\xC3\xA9lodie", std::nullopt},
        {"ASCII", "Plain", std::nullopt},
        {"characters above U+00FF", "日本語", std::nullopt},
        {"code page 932 read as Windows-1252", "\xC6\x92\\\xC6\x92i\xC6\x92^", std::nullopt},
        {"bytes that are a C1 control", "\xC3\x82\xC2\x85x", std::nullopt},
        {"bytes that are a user-defined character", "\xC3\xAE\xC2\x80\xC2\x80", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::RepairUtf8ReadAsLatin1(c.utf8), c.repaired);
    }
}

TEST(CdText, UnknownCodesAndBytesOutsideTheirCodeFallBack)
{
    EXPECT_EQ(platform::CdTextToUtf8("\x83\x5C", 0x80), "ソ");
    EXPECT_EQ(platform::CdTextToUtf8("\x83\x5C", 0x00), "\u0083\\");
    EXPECT_EQ(platform::CdTextToUtf8("Caf\xE9", 0x01), "Café"); // not ASCII after all
    EXPECT_EQ(platform::CdTextToUtf8("\x83\x5C", 0x42), "ソ"); // unknown code: the general rule
}

TEST(OneLineTitle, LineBreaksAndTabsBecomeOneSpaceAndOtherControlsGo)
{
    EXPECT_EQ(platform::OneLineTitle("Line\nTwo"), "Line Two");
    EXPECT_EQ(platform::OneLineTitle("a\r\n\tb\tc"), "a b c");
    EXPECT_EQ(platform::OneLineTitle("plain"), "plain");
    // ESC, BEL, DEL and the C1 control NEL (U+0085) go; a break around them is still one space.
    EXPECT_EQ(platform::OneLineTitle("Bad\x1B[2J\x07\x7F Title"), "Bad[2J Title");
    EXPECT_EQ(platform::OneLineTitle("a\n\x01\nb\xC2\x85"
                                     "c"),
        "a bc");
    // Characters next to them are kept whole: U+00A0, U+00E9 and kana.
    EXPECT_EQ(platform::OneLineTitle("\xC2\xA0\xC3\xA9\xE3\x81\x82"), "\xC2\xA0\xC3\xA9\xE3\x81\x82");
}

TEST(ForTerminal, ControlCharactersAreEscaped)
{
    EXPECT_EQ(platform::ForTerminal("\x1B[2Jred\nnext"), "\\x1B[2Jred\\x0Anext");
    EXPECT_EQ(platform::ForTerminal(std::string("a\0b\x7F", 4)), "a\\x00b\\x7F");
    EXPECT_EQ(platform::ForTerminal("\xC2\x9B"
                                    "31m \xC3\xA9 日本"),
        "\\x9B31m é 日本");
}

} // namespace
