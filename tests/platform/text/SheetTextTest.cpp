// Sheet files in every character set they are written in, and the spellings a named file may
// have on disk.
#include "platform/text/SheetText.h"

#include <gtest/gtest.h>

namespace {

using platform::SheetCharset;

// UTF-16 bytes of `text` with its byte-order mark.
std::string Utf16(std::u16string_view text, bool bigEndian)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // Building each pair from two chars keeps zero bytes, which a C string would end at: T,
        // U+0054, becomes 54 00 in little-endian order and 00 54 in big-endian.
        out += bigEndian ? std::string {high, low} : std::string {low, high};
    }
    return out;
}

// "夜明けの歌" in code page 932.
const std::string kSongCp932 = "\x96\xE9\x96\xBE\x82\xAF\x82\xCC\x89\xCC";

TEST(SheetText, EachCharacterSetIsReadByItsRule)
{
    struct Case {
        const char* name;
        std::string bytes;
        SheetCharset charset;
        std::string utf8;
    };
    // A UTF-16 mark settles the matter, but a UTF-8 mark counts only if the bytes really are
    // UTF-8. Being valid code page 932 is not enough either: in the first accented title E9 6C
    // could be one double-byte character, yet é and l are expected. In "Café" the byte after E9 is
    // the quote, 22, which cannot be a trail byte.
    const Case cases[] = {
        {"UTF-8", "TITLE \"夜明けの歌\"\n", SheetCharset::Utf8, "TITLE \"夜明けの歌\"\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFTITLE \"夜明けの歌\"\n", SheetCharset::Utf8,
            "TITLE \"夜明けの歌\"\n"},
        {"UTF-16LE", Utf16(u"TITLE \"夜明けの歌\"\r\n", false), SheetCharset::Utf16Le,
            "TITLE \"夜明けの歌\"\r\n"},
        {"UTF-16BE", Utf16(u"TITLE \"夜明けの歌\"\r\n", true), SheetCharset::Utf16Be,
            "TITLE \"夜明けの歌\"\r\n"},
        {"code page 932", "TITLE \"" + kSongCp932 + "\"\n", SheetCharset::Cp932, "TITLE \"夜明けの歌\"\n"},
        // "ソナタ": trail bytes that are a backslash and ASCII letters.
        {"code page 932 with ASCII trail bytes", "FILE \"\x83\x5C\x83\x69\x83\x5E.wav\" WAVE\n",
            SheetCharset::Cp932, "FILE \"ソナタ.wav\" WAVE\n"},
        {"a UTF-8 mark on code page 932 bytes", "\xEF\xBB\xBFTITLE " + kSongCp932 + "\n", SheetCharset::Cp932,
            "TITLE 夜明けの歌\n"},
        {"ASCII", "TITLE Plain\n", SheetCharset::Utf8, "TITLE Plain\n"},
        // Each of these is valid code page 932 with a double-byte character as well.
        {"Latin-1 accent", "TITLE \"M\xE9lodie\"\n", SheetCharset::Windows1252, "TITLE \"Mélodie\"\n"},
        {"Windows-1252 quote", "TITLE \"Don\x92t Stop\"\n", SheetCharset::Windows1252,
            "TITLE \"Don’t Stop\"\n"},
        {"Latin-1 words", "PERFORMER \"Bj\xF6rk \xC9t\xE9\"\n", SheetCharset::Windows1252,
            "PERFORMER \"Björk Été\"\n"},
        {"not code page 932", "TITLE \"Caf\xE9\"\n", SheetCharset::Windows1252, "TITLE \"Café\"\n"},
        {"a byte Windows-1252 leaves undefined", "TITLE \"\x81\"\n", SheetCharset::Windows1252,
            "TITLE \"\u0081\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        const auto text = platform::DecodeSheetText(c.bytes, problem);
        // Fatal, since the result is dereferenced next; a failure here also ends the cases that
        // follow.
        ASSERT_TRUE(text) << problem;
        EXPECT_EQ(text->charset, c.charset);
        EXPECT_EQ(text->utf8, c.utf8);
    }
}

TEST(SheetText, Utf16MarkOnOtherBytesIsRefused)
{
    // The lengths are given because the bytes contain zeros. The first text has an odd byte left
    // over after one unit, the second a high surrogate D800 followed by a space, the third a low
    // surrogate DC00 on its own.
    for (const std::string& bytes : {std::string("\xFF\xFE"
                                                 "T\x00I",
                                         5),
             std::string("\xFF\xFE\x00\xD8 \x00", 6), std::string("\xFE\xFF\xDC\x00", 4)}) {
        std::string problem;
        EXPECT_FALSE(platform::DecodeSheetText(bytes, problem));
        EXPECT_NE(problem.find("UTF-16"), std::string::npos) << problem;
    }
}

TEST(SheetText, NamesAreLookedForAsWrittenThenInTheOtherSpellings)
{
    const std::string sonataCp932 = "\x83\x5C\x83\x69\x83\x5E.wav";
    const std::string sonataUtf8 = "ソナタ.wav";
    // The sheet's own character set comes first, then the others that can spell the name.
    // Windows-1252 has no kana, so it adds nothing here.
    EXPECT_EQ(platform::NameSpellings(sonataUtf8, SheetCharset::Cp932),
        (std::vector<std::string> {sonataCp932, sonataUtf8}));
    EXPECT_EQ(platform::NameSpellings(sonataUtf8, SheetCharset::Utf8),
        (std::vector<std::string> {sonataUtf8, sonataCp932}));
    EXPECT_EQ(platform::NameSpellings("Mélodie.wav", SheetCharset::Windows1252),
        (std::vector<std::string> {"M\xE9lodie.wav", "Mélodie.wav"}));
    // A UTF-16 sheet gives no byte spelling of its own, so UTF-8 leads. The curly apostrophe
    // exists in both code pages, as 81 66 in 932 and as 92 in Windows-1252, which makes three
    // spellings.
    EXPECT_EQ(platform::NameSpellings("Don’t.wav", SheetCharset::Utf16Le),
        (std::vector<std::string> {"Don’t.wav", "Don\x81\x66t.wav", "Don\x92t.wav"}));
    // ASCII has the same bytes in each of these sets, and equal spellings are listed once.
    EXPECT_EQ(platform::NameSpellings("a.bin", SheetCharset::Cp932), (std::vector<std::string> {"a.bin"}));
}

} // namespace
