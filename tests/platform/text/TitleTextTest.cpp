/*
 * Checks how title bytes of unknown encoding become UTF-8. The TitleToUtf8 cases fix the order of
 * trial: valid UTF-8 is kept, code page 932 comes next, and Latin-1 takes what neither accepts.
 * Further tests check on their own the UTF-8 validator, the code page 932 converter, which refuses
 * bad input, and the Latin-1 converter, which accepts every byte.
 */
#include "platform/text/TitleText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct DecodeCase {
    // Becomes part of the test's name through the lambda that ends the instantiation, so it must
    // be unique and made of letters and digits.
    const char* name;
    std::string bytes;
    std::string utf8;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class TitleToUtf8Test : public testing::TestWithParam<DecodeCase> { };

TEST_P(TitleToUtf8Test, DecodesByTheFirstEncodingThatFits)
{
    EXPECT_EQ(platform::TitleToUtf8(GetParam().bytes), GetParam().utf8);
}

// "ソ" is 0x83 0x5C in code page 932: its second byte is a backslash. "表" is 0x95 0x5C.
INSTANTIATE_TEST_SUITE_P(Titles, TitleToUtf8Test,
    testing::Values(DecodeCase {"Empty", "", ""}, DecodeCase {"Ascii", "Rock/Pop: Live?", "Rock/Pop: Live?"},
        DecodeCase {"Utf8KeptAsIs", "\xE6\x97\xA5\xE6\x9C\xAC", "日本"},
        DecodeCase {"ShiftJis", "\x83\x5C\x83\x6D\x83\x5E", "ソノタ"},
        DecodeCase {"ShiftJisTrailBackslash", "\x95\x5C\x8E\xA6", "表示"},
        DecodeCase {"HalfWidthKatakana", "\xB6\xC0\xB6\xC5", "ｶﾀｶﾅ"},
        DecodeCase {"Cp932FullWidthBackslash", "\x81\x5F", "＼"},
        // A lead byte at the end is no code page 932 text: Latin-1 takes every byte.
        DecodeCase {"Latin1CutLeadByte", "Caf\xE9", "Café"},
        DecodeCase {"Latin1UndefinedCp932Byte", "\xA0\x80", "\u00A0\u0080"},
        // Bytes that are neither UTF-8 (overlong '/') nor code page 932 (0x80) must not come
        // back as a slash.
        DecodeCase {"OverlongSlashIsNotSlash", "\xC0\xAF\x80", "\u00C0\u00AF\u0080"}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return std::string(param.param.name); });

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class IsValidUtf8Test : public testing::TestWithParam<Utf8Case> { };

TEST_P(IsValidUtf8Test, AcceptsOnlyWellFormedSequences)
{
    EXPECT_EQ(platform::IsValidUtf8(GetParam().bytes), GetParam().valid);
}

// Several refused cases sit just past a limit: C1 BF would decode to U+007F, which fits one byte,
// E0 9F BF to U+07FF, which fits two, and F4 90 80 80 to U+110000, one above the highest code
// point.
INSTANTIATE_TEST_SUITE_P(Sequences, IsValidUtf8Test,
    testing::Values(Utf8Case {"TwoByte", "\xC3\xA9", true}, Utf8Case {"ThreeByte", "\xEF\xBC\x8F", true},
        Utf8Case {"FourByte", "\xF0\x9F\x8E\xB5", true},
        Utf8Case {"HighestCodePoint", "\xF4\x8F\xBF\xBF", true},
        Utf8Case {"StrayContinuation", "\x80", false}, Utf8Case {"OverlongTwoByte", "\xC1\xBF", false},
        Utf8Case {"OverlongThreeByte", "\xE0\x9F\xBF", false}, Utf8Case {"Surrogate", "\xED\xA0\x80", false},
        Utf8Case {"AboveUnicode", "\xF4\x90\x80\x80", false}, Utf8Case {"CutShort", "\xE6\x97", false},
        Utf8Case {"ContinuationMissing", "\xE6\x41\x42", false}),
    [](const testing::TestParamInfo<Utf8Case>& param) { return std::string(param.param.name); });

TEST(Cp932ToUtf8, RefusesBytesOutsideTheCodePage)
{
    EXPECT_FALSE(platform::Cp932ToUtf8("\x81").has_value());
    EXPECT_FALSE(platform::Cp932ToUtf8("\x80").has_value());
    EXPECT_EQ(platform::Cp932ToUtf8("A\x82\xA0").value_or(""), "Aあ");
}

TEST(Latin1ToUtf8, MapsEveryByteToItsCodePoint)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = platform::Latin1ToUtf8(all);
    EXPECT_TRUE(platform::IsValidUtf8(utf8));
    // The 128 ASCII bytes stay single and 0x80 to 0xFF take two bytes each, 384 in all; the last,
    // 0xFF, becomes C3 BF.
    EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
    EXPECT_EQ(utf8.substr(utf8.size() - 2), "\xC3\xBF");
}

} // namespace
