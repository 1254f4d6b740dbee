// A disc imported again into a folder that holds an earlier import in another format: the album's
// cue sheet and playlist list this import's files, the earlier files stay as they were, and the
// outcome names them.
#include <string>
#include <vector>

#include "cdimport/ImportFormat.h"
#include "shell/MainFrame.h"
#include "tests/cdimport/ImportFixture.h"
#include "tests/support/WavWriter.h"

namespace importtest {
namespace {

const std::string kFolder = "Artist - Album";
const std::vector<std::string> kTitles {"a", "b", "c"};

// The files an import in `format` writes for its sounds.
std::vector<std::string> SoundFiles(ImportFormat format)
{
    // The image is one file named after the album, however many tracks it holds.
    if (format == ImportFormat::FlacImage)
        return {kFolder + ".flac"};
    std::vector<std::string> names;
    for (int n = 1; n <= 3; ++n)
        names.push_back(" " + std::to_string(n) + " " + kTitles[static_cast<std::size_t>(n - 1)]
            + std::string(ImportExtension(format)));
    return names;
}

std::string Lines(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + "\n";
    return text;
}

// The FILE names of a cue sheet, one a line.
std::string CueFiles(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = test::ReadFile(path);
    const std::string text(bytes.begin(), bytes.end());
    std::string files;
    // The search text is six characters long, so the name starts at `at + 6` and runs to the next
    // quote. A sheet without such a line gives an empty string.
    for (std::size_t at = text.find("FILE \""); at != std::string::npos; at = text.find("FILE \"", at + 1)) {
        const std::size_t from = at + 6;
        files += text.substr(from, text.find('"', from) - from) + "\n";
    }
    return files;
}

TEST_F(ImportTest, AnEarlierImportInAnotherFormatIsLeftAndNamed)
{
    const discmaker::DiscSpec disc = ShortDisc(3);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", kTitles);
    StartApp();
    struct Case {
        const char* name;
        ImportFormat first;
        ImportFormat second;
    };
    // In the last case both imports write .flac files, so the extension alone cannot tell the
    // earlier file from the new ones.
    const Case cases[] = {
        {"wav then flac", ImportFormat::Wav, ImportFormat::Flac},
        {"flac then wav", ImportFormat::Flac, ImportFormat::Wav},
        {"wav then image", ImportFormat::Wav, ImportFormat::FlacImage},
        {"image then flac", ImportFormat::FlacImage, ImportFormat::Flac},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps one pair's files out of the next pair's outcome.
        const std::string chosen = MakeFolder(c.name);
        const std::string outDir = chosen + "/" + kFolder;
        // One answer for each of the two imports, both naming the same folder so that the second
        // finds the first's files.
        m_picker->answers = {{true, chosen}, {true, chosen}};
        Frame().SetImportFormat(c.first);
        ASSERT_TRUE(RunImport());
        // The first import finds nothing earlier to name. An empty list here also means that the
        // one message counted below comes from the second import.
        ASSERT_TRUE(m_dialogs->messages.empty());
        std::vector<std::vector<std::uint8_t>> before;
        for (const std::string& name : SoundFiles(c.first))
            before.push_back(test::ReadFile(outDir + "/" + name));

        Frame().SetImportFormat(c.second);
        ASSERT_TRUE(RunImport());
        const std::vector<std::string> mine = SoundFiles(c.second);
        EXPECT_EQ(CueFiles(outDir + "/" + kFolder + ".cue"), Lines(mine));
        const std::vector<std::uint8_t> playlist = test::ReadFile(outDir + "/" + kFolder + ".m3u8");
        EXPECT_EQ(std::string(playlist.begin(), playlist.end()), Lines(mine));
        const std::vector<std::string> earlier = SoundFiles(c.first);
        for (std::size_t k = 0; k < earlier.size(); ++k)
            EXPECT_EQ(test::ReadFile(outDir + "/" + earlier[k]), before[k]) << earlier[k] << " untouched";
        // The status counts tracks, not files: it is 3 for the image too.
        EXPECT_EQ(StatusText(), "3 曲を取り込みました");
        ASSERT_EQ(m_dialogs->messages.size(), 1u);
        // Lines ends every name with a newline, but the message has none after the last, so one
        // character is cut. There is at least one earlier file, so the size cannot wrap below
        // zero.
        EXPECT_EQ(m_dialogs->messages[0],
            "以前の取込のファイルが残っています\n" + Lines(earlier).substr(0, Lines(earlier).size() - 1));
        // The dialogs are shared by the cases; a message left here would fail the next case's
        // check after its first import.
        m_dialogs->messages.clear();
        m_dialogs->captions.clear();
    }
}

} // namespace
} // namespace importtest
