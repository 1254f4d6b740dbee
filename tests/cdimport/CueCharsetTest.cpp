// A disc image's cue sheet in each character set it is written in: the rows, the window title, the
// album folder, the file names and the FLAC tags come out as the same text.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/cdrom/DriveTable.h"
#include "platform/text/IconvConverter.h"
#include "shell/MainFrame.h"
#include "tests/cdimport/ImportFixture.h"
#include "tests/encode/FlacReader.h"
#include "tests/support/WavWriter.h"

namespace importtest {
namespace {

using discmaker::DiscSpec;

// The texts in UTF-8, used both to write the sheet and as what every output must show.
struct Texts {
    std::string album;
    std::string performer;
    std::string first;
    std::string second;
};

struct CharsetCase {
    const char* name;
    // Written separately as raw bytes, since the text is converted without a mark; empty for a
    // sheet whose character set has to be told from its text.
    std::string mark; // byte-order mark written before the text
    const char* code; // iconv name of the sheet's character set
    Texts texts;
};

// GoogleTest finds this by the parameter's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const CharsetCase& c, std::ostream* out)
{
    *out << c.name;
}

const Texts kJapanese {"夜明けの歌", "歌い手", "ソナタ", "第2楽章"};
// The curly apostrophe exists in Windows-1252 but not in ISO 8859-1, so reading the sheet as the
// latter would lose it.
const Texts kLatin {"Mélodie", "Björk", "Don’t", "Été"};

class CueCharsetTest : public ImportTest, public testing::WithParamInterface<CharsetCase> {
protected:
    // Writes the disc with its texts, then its sheet again in the case's character set.
    void AttachSheet(const DiscSpec& disc)
    {
        std::string error;
        const std::string cue = discmaker::WriteDisc(disc, m_dir.Path(), "disc", error);
        ASSERT_FALSE(cue.empty()) << error;
        // The disc maker's sheet is taken as UTF-8 and serves as the source of the conversion.
        const std::vector<std::uint8_t> bytes = test::ReadFile(cue);
        const std::string utf8(bytes.begin(), bytes.end());
        // The target character set comes first, the source second.
        const auto encoded = platform::IconvConverter(GetParam().code, "UTF-8").Convert(utf8);
        ASSERT_TRUE(encoded);
        // The stream is a temporary, closed at the end of this statement, so the sheet is complete
        // on disk before it is attached. Binary mode keeps the encoded bytes as they are.
        std::ofstream(cue, std::ios::binary | std::ios::trunc) << GetParam().mark << *encoded;
        ASSERT_TRUE(platform::AttachImage(cue));
    }
};

TEST_P(CueCharsetTest, TitlesComeOutAsWritten)
{
    const Texts& texts = GetParam().texts;
    DiscSpec disc = ShortDisc(2);
    disc.cdText = discmaker::CdTextKind::CueText;
    disc.discText.title = texts.album;
    disc.discText.performer = texts.performer;
    disc.tracks[0].text.title = texts.first;
    disc.tracks[1].text.title = texts.second;
    // The disc is attached before the application starts.
    AttachSheet(disc);
    StartApp();
    Frame().SetImportFormat(ImportFormat::Flac);
    const std::string chosen = MakeFolder("out");
    // Queued ahead of the import, which asks for a folder while it runs.
    m_picker->answers.push_back({true, chosen});

    ASSERT_TRUE(RunImport());
    // The same text names the album folder, the sheet, the playlist and the window.
    const std::string album = texts.performer + " - " + texts.album;
    const std::string outDir = chosen + "/" + album;
    // Track numbers are padded with a space to two places, which gives the leading blank.
    const std::string first = " 1 " + texts.first + ".flac";
    const std::string second = " 2 " + texts.second + ".flac";
    EXPECT_EQ(Rows(),
        (std::vector<Row> {{" 1 " + texts.first, first, outDir + "/" + first},
            {" 2 " + texts.second, second, outDir + "/" + second}}));
    EXPECT_EQ(WindowTitle(), album);
    // Sorted because the order of the names depends on the case's titles. Comparing the whole list
    // also catches a stray file under a wrongly decoded name.
    std::vector<std::string> names {first, second, album + ".cue", album + ".m3u8", "import.log"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FolderNames(outDir), names);
    // The sheet's own titles suffice, so no title server is asked.
    EXPECT_EQ(CddbRequests(), 0u);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const auto decoded = test::ReadFlac(Rows()[static_cast<std::size_t>(n - 1)].path);
        ASSERT_TRUE(decoded);
        // A missing tag comes back as an empty string, so the comparison fails instead of
        // dereferencing end().
        const auto tag = [&](const std::string& name) {
            const auto it = decoded->comments.find(name);
            return it == decoded->comments.end() ? std::string() : it->second;
        };
        EXPECT_EQ(tag("TITLE"), n == 1 ? texts.first : texts.second);
        // The tracks have no performer of their own, so the disc's stands in for each.
        EXPECT_EQ(tag("ARTIST"), texts.performer);
        EXPECT_EQ(tag("ALBUM"), texts.album);
        EXPECT_EQ(tag("ALBUMARTIST"), texts.performer);
    }
}

// The UTF-16 sheets carry a mark, as does one of the UTF-8 ones; the other three can be recognised
// only by their bytes. The names become part of the test names, so they are kept to letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Sheets, CueCharsetTest,
    testing::Values(CharsetCase {"Utf8", "", "UTF-8", kJapanese},
        CharsetCase {"Utf8WithMark", "\xEF\xBB\xBF", "UTF-8", kJapanese},
        CharsetCase {"Utf16Le", "\xFF\xFE", "UTF-16LE", kJapanese},
        CharsetCase {"Utf16Be", "\xFE\xFF", "UTF-16BE", kJapanese},
        CharsetCase {"Cp932", "", "CP932", kJapanese},
        CharsetCase {"Windows1252", "", "WINDOWS-1252", kLatin}),
    [](const testing::TestParamInfo<CharsetCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace importtest
