#include "cdimport/SanitizeFileName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/path/PartFileName.h"
#include "platform/text/TitleText.h"

namespace {

struct SanitizeCase {
    const char* name;
    std::string in;
    std::string out;
    // Lets a failing case show its name instead of its raw bytes.
    friend void PrintTo(const SanitizeCase& c, std::ostream* os) { *os << c.name; }
};

class SanitizeFileNameTest : public testing::TestWithParam<SanitizeCase> { };

// The return value is 1 even when nothing was replaced, so it doesn't tell whether the name
// changed.
TEST_P(SanitizeFileNameTest, ReplacesTheNineCharactersByFullWidthForms)
{
    std::string name = GetParam().in;
    EXPECT_EQ(SanitizeFileName(name), 1);
    EXPECT_EQ(name, GetParam().out);
}

// A name of nothing but dots would end up empty, so ".." becomes "_". The control character case
// passes its length, 19, because the string holds a NUL, and its literal is split so that the C
// after \x9B isn't read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Names, SanitizeFileNameTest,
    testing::Values(SanitizeCase {"Example", " 3 Rock/Pop: Live?.wav", " 3 Rock／Pop： Live？.wav"},
        SanitizeCase {"AllNine", "\\/:*?|\"<>", "＼／：＊？｜”＜＞"},
        SanitizeCase {"NothingToReplace", "Artist - Album", "Artist - Album"},
        SanitizeCase {"DotsAtTheEndGo", "..", "_"},
        SanitizeCase {"TrailingSpaceAndDotGo", "Album. . ", "Album"},
        SanitizeCase {"InnerDotsStay", " 1 a.b..wav", " 1 a.b..wav"},
        SanitizeCase {"NulAndControlsDropped",
            std::string(" 2 A\0B\x1B[2J\x7F\xC2\x9B"
                        "C\t.wav",
                19),
            " 2 AB[2JC.wav"},
        // ソ and 表 have a backslash as second byte in code page 932; decoded, they stay whole.
        SanitizeCase {"DecodedShiftJisKept", platform::TitleToUtf8("\x83\x5C\x95\x5C/"), "ソ表／"},
        SanitizeCase {"Utf8NeighboursKept", "日本/語", "日本／語"},
        // Bytes that are no valid UTF-8 are copied, never merged with the ASCII byte after them.
        SanitizeCase {"StrayLeadBeforeSlash", "\xE6/", "\xE6／"}),
    [](const testing::TestParamInfo<SanitizeCase>& param) { return std::string(param.param.name); });

// A name too long for the file system, once the temporary name's suffix is added, is cut before
// ".wav" on a character boundary; the number in front stays.
TEST(SanitizeFileName, LongNamesAreCutKeepingNumberAndExtension)
{
    struct Case {
        const char* name;
        std::string title;
    };
    const Case cases[] = {
        {"ASCII", std::string(300, 'a')},
        {"three-byte characters",
            [] {
                std::string t;
                for (int i = 0; i < 100; ++i)
                    t += "曲";
                return t;
            }()},
        {"four-byte characters after one byte",
            "x" +
                [] {
                    std::string t;
                    for (int i = 0; i < 80; ++i)
                        t += "\U0001F3B5";
                    return t;
                }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = "12 " + c.title + ".wav";
        SanitizeFileName(name);
        EXPECT_LE(name.size() + platform::kMaxPartSuffixBytes, 255u);
        EXPECT_GT(name.size() + platform::kMaxPartSuffixBytes, 255u - 4u);
        EXPECT_EQ(name.substr(0, 3), "12 ");
        EXPECT_EQ(name.substr(name.size() - 4), ".wav");
        EXPECT_TRUE(platform::IsValidUtf8(name));
    }
    std::string folder = std::string(200, 'p') + " - " + std::string(200, 't');
    SanitizeFileName(folder);
    EXPECT_EQ(folder, std::string(200, 'p') + " - " + std::string(25, 't'));
}

TEST(SanitizeFileName, LeavesAnEmptyNameAndReturnsZero)
{
    std::string name;
    EXPECT_EQ(SanitizeFileName(name), 0);
    EXPECT_TRUE(name.empty());
}

// Whatever bytes a server or disc sends, decoding then sanitising never leaves a separator.
TEST(SanitizeFileName, NoSeparatorSurvivesAnyTwoBytes)
{
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string raw {static_cast<char>(a), static_cast<char>(b)};
            std::string name = platform::TitleToUtf8(raw);
            SanitizeFileName(name);
            // ASSERT stops at the first bad pair, so a fault doesn't report up to 65536 times.
            ASSERT_EQ(name.find('/'), std::string::npos) << a << " " << b;
            ASSERT_EQ(name.find('\\'), std::string::npos) << a << " " << b;
            ASSERT_TRUE(platform::IsValidUtf8(name)) << a << " " << b;
        }
    }
}

} // namespace
