// A write that fails names its cause in the window, whatever writes the file: the WAV writer, the
// FLAC encoder of one track or of the disc's one image, the log. A full disk (a small file system
// of its own) and a folder that became read-only after it was made.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cdimport/ImportFormat.h"
#include "shell/MainFrame.h"
#include "tests/cdimport/ImportFixture.h"
#include "tests/support/SmallTmpfs.h"

namespace importtest {
namespace {

const std::string kFolder = "Artist - Album";
const std::vector<std::string> kTitles {"a", "b", "c"};

std::string FileName(ImportFormat format, int n)
{
    if (format == ImportFormat::FlacImage)
        return kFolder + ".flac";
    return " " + std::to_string(n) + " " + kTitles[static_cast<std::size_t>(n - 1)]
        + std::string(ImportExtension(format));
}

struct Case {
    const char* name;
    ImportFormat format;
    bool readOnly; // else full
    // Per track: "write-error" or "stopped" (not tried after a full disk).
    std::vector<std::string> statuses;
};

class WriteCauseTest : public ImportTest {
protected:
    void Import(const Case& c, const std::string& root)
    {
        Frame().SetImportFormat(c.format);
        m_picker->answers = {{true, root}};
        ASSERT_TRUE(RunImport());
    }
};

TEST_F(WriteCauseTest, TheWindowNamesWhyAFileCouldNotBeWritten)
{
    const discmaker::DiscSpec disc = ShortDisc(3, 1.0);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", kTitles);
    StartApp();
    const Case cases[] = {
        {"wav, full", ImportFormat::Wav, false, {"write-error", "stopped", "stopped"}},
        {"flac, full", ImportFormat::Flac, false, {"write-error", "write-error", "write-error"}},
        {"image, full", ImportFormat::FlacImage, false, {"write-error", "write-error", "write-error"}},
        {"wav, read-only", ImportFormat::Wav, true, {"write-error", "write-error", "write-error"}},
        {"flac, read-only", ImportFormat::Flac, true, {"write-error", "write-error", "write-error"}},
        {"image, read-only", ImportFormat::FlacImage, true, {"write-error", "write-error", "write-error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One page: no track fits, the log does once the tracks' files are gone.
        test::SmallTmpfs disk(4096);
        if (!disk.Mounted())
            GTEST_SKIP() << "no file system of its own: " << disk.Error();
        const std::string outDir = disk.Path() + "/" + kFolder;
        if (c.readOnly) {
            // The album folder passed every check when it was made; the disk is read-only since.
            ASSERT_TRUE(std::filesystem::create_directory(outDir));
            ASSERT_EQ(::mount(nullptr, disk.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
        }
        Import(c, disk.Path());
        const int error = c.readOnly ? EROFS : ENOSPC;
        const std::string cause = c.readOnly ? std::strerror(EROFS) : "ディスクの空きがありません";

        std::string lines;
        std::vector<std::string> logLines;
        for (int n = 1; n <= 3; ++n) {
            const std::string& status = c.statuses[static_cast<std::size_t>(n - 1)];
            const bool failedWrite = status == "write-error";
            lines += "\n " + std::to_string(n) + " " + kTitles[static_cast<std::size_t>(n - 1)] + "："
                + (failedWrite ? "書き込みエラー（" + cause + "）" : "中止");
            logLines.push_back(LogLine(disc, n,
                failedWrite ? status + "  " + ::strerrorname_np(error) : status, FileName(c.format, n)));
        }
        const std::string unwritten = c.readOnly ? "。書き込めなかったファイルがあります" : "";
        EXPECT_EQ(StatusText(),
            "0 曲を取り込みました（3 曲は失敗）" + unwritten + "。書き込みエラー（" + cause + "）");
        ASSERT_EQ(m_dialogs->messages.size(), 1u);
        EXPECT_EQ(m_dialogs->messages[0],
            "取り込めなかった曲があります。" + lines
                + (c.readOnly ? "\n\n書き込めなかったファイルがあります。\nimport.log（" + cause + "）"
                              : ""));
        m_dialogs->messages.clear();
        m_dialogs->captions.clear();
        // The log keeps the system's name of the reason where it could be written.
        if (c.readOnly)
            EXPECT_EQ(FolderNames(outDir), std::vector<std::string> {});
        else
            EXPECT_EQ(LogTrackLines(outDir), logLines);
    }
}

} // namespace
} // namespace importtest
