// Imports that do not write every track: bad sectors, an image file cut short, data tracks, a full
// or unwritable folder, Stop. Each checks the files left, the rows, the log and what the window
// tells.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cdaudio/CDDAFile.h"
#include "cdimport/CdImportJob.h"
#include "platform/cdrom/DriveTable.h"
#include "platform/path/PartFileName.h"
#include "platform/path/Path.h"
#include "platform/text/TitleText.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "tests/cdimport/FaultyDevice.h"
#include "tests/cdimport/ImportFixture.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/SmallTmpfs.h"
#include "tests/support/WavWriter.h"

namespace importtest {
namespace {

using discmaker::DiscSpec;

const std::vector<std::string> kTitles {"a", "b", "c"};
const std::string kFolder = "Artist - Album";
const std::string kDiskFull = "ディスクの空きがありません";

std::string FileOf(int n)
{
    return " " + std::to_string(n) + " " + kTitles[static_cast<std::size_t>(n - 1)] + ".wav";
}

std::string CdPath(int n)
{
    return "D:\\Track0" + std::to_string(n) + ".cdda";
}

class ImportOutcomeTest : public ImportTest {
protected:
    // What an import of the three tracks a, b, c left, track by track: "ok", "read-error",
    // "write-error" or "stopped"; a write error names `writeErrno`, the system's reason.
    void ExpectImport(const std::string& outDir, const std::vector<std::string>& statuses,
        bool logWritten = true, int writeErrno = 0)
    {
        const std::string writeCause = writeErrno == ENOSPC ? kDiskFull : std::strerror(writeErrno);
        std::vector<std::string> files;
        std::vector<std::string> lines;
        std::string failures;
        int written = 0;
        for (int n = 1; n <= static_cast<int>(statuses.size()); ++n) {
            const std::string& status = statuses[static_cast<std::size_t>(n - 1)];
            const Row row = Rows().at(static_cast<std::size_t>(n - 1));
            // The log names the reason as the system does.
            const std::string logStatus
                = status == "write-error" ? status + "  " + ::strerrorname_np(writeErrno) : status;
            lines.push_back(LogLine(m_disc, n, logStatus, FileOf(n), m_arStatus));
            if (status == "ok") {
                ++written;
                files.push_back(FileOf(n));
                EXPECT_EQ(row.path, outDir + "/" + FileOf(n));
                EXPECT_EQ(WavSamples(row.path), discmaker::TrackPcm(m_disc, n));
                continue;
            }
            EXPECT_EQ(row.path, CdPath(n)) << "a track not written keeps no WAV path";
            const std::string reason = status == "read-error" ? "読み取りエラー"
                : status == "write-error" ? "書き込みエラー（" + writeCause + "）"
                                          : "中止";
            failures
                += "\n " + std::to_string(n) + " " + kTitles[static_cast<std::size_t>(n - 1)] + "：" + reason;
        }
        // The cue sheet and the playlist list the files written.
        if (written > 0) {
            files.push_back(std::string(kFolder) + ".cue");
            files.push_back(std::string(kFolder) + ".m3u8");
        }
        if (logWritten)
            files.push_back("import.log");
        EXPECT_EQ(FolderNames(outDir), files);
        EXPECT_EQ(LogTrackLines(outDir), logWritten ? lines : std::vector<std::string> {});
        const int failed = static_cast<int>(statuses.size()) - written;
        // A log that could not be written is named too, and the status line names the cause.
        EXPECT_EQ(StatusText(),
            std::to_string(written) + " 曲を取り込みました（" + std::to_string(failed) + " 曲は失敗）"
                + (logWritten ? "" : "。書き込めなかったファイルがあります")
                + (writeErrno == 0 ? "" : "。書き込みエラー（" + writeCause + "）"));
        ASSERT_EQ(m_dialogs->messages.size(), 1u);
        EXPECT_EQ(m_dialogs->messages[0],
            "取り込めなかった曲があります。" + failures
                + (logWritten
                        ? ""
                        : "\n\n書き込めなかったファイルがあります。\nimport.log（" + writeCause + "）"));
        EXPECT_EQ(m_dialogs->captions[0], "CD取込");
        m_dialogs->messages.clear();
        m_dialogs->captions.clear();
        EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    }

    void Prepare(const DiscSpec& disc, const std::vector<std::string>& titles = kTitles)
    {
        m_disc = disc;
        AttachDisc(disc);
        AddEntry(disc, "Artist / Album", titles);
    }

    // Puts a FaultyDevice in front of the drive the command opened; the job reads through it.
    DiscSpec m_disc;
    std::string m_arStatus = "absent";
};

// Track 2 cannot be read at its first, a middle or its last sector (the drive), or track 3 not at
// all (the image's file cut short): that track fails, the others are written.
TEST_F(ImportOutcomeTest, UnreadableSectorsFailOnlyTheirTrack)
{
    Prepare(ShortDisc(3, 1.0));
    StartApp();
    struct Case {
        const char* name;
        int track;
        std::uint32_t sector; // from the track's start; the drive's fault
    };
    const Case cases[] = {{"first sector", 2, 0}, {"middle sector", 2, 40}, {"last sector", 2, 74}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = MakeFolder(c.name);
        m_picker->answers = {{true, chosen}};
        m_picker->onBrowse
            = [&] { InstallFaultyDevice().badSectors = {TrackLba(m_disc, c.track) + c.sector}; };
        ASSERT_TRUE(RunImport());
        ExpectImport(chosen + "/" + kFolder, {"ok", "read-error", "ok"});
    }

    const std::string data = m_dir.File("disc.bin");
    std::filesystem::resize_file(data, TrackLba(m_disc, 3) * 2352u + 1000);
    const std::string chosen = MakeFolder("cut");
    m_picker->answers = {{true, chosen}};
    m_picker->onBrowse = nullptr;
    ASSERT_TRUE(RunImport());
    ExpectImport(chosen + "/" + kFolder, {"ok", "ok", "read-error"});
}

// A data track is no failure: it gets no file and no row of its own beyond the disc's numbering,
// and the audio tracks keep their numbers on the disc.
TEST_F(ImportOutcomeTest, DataTracksAreSkipped)
{
    StartApp();
    struct Case {
        const char* name;
        DiscSpec disc;
        std::vector<std::string> titles; // of the audio range
        std::vector<std::string> files;
        std::vector<int> dataTracks;
        int written;
    };
    DiscSpec dataFirst = ShortDisc(3);
    dataFirst.tracks[0].data = true;
    const Case cases[] = {
        {"data track first", dataFirst, kTitles,
            {" 2 b.wav", " 3 c.wav", "Artist - Album.cue", "Artist - Album.m3u8", "import.log"}, {1}, 2},
        {"data session last", discmaker::WithDataSession(ShortDisc(2), 20), {"a", "b"},
            {" 1 a.wav", " 2 b.wav", "Artist - Album.cue", "Artist - Album.m3u8", "import.log"}, {3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ResetDriveTable(false);
        m_disc = c.disc;
        AttachDisc(c.disc, c.name);
        AddEntry(c.disc, "Artist / Album", c.titles);
        const std::string chosen = MakeFolder(c.name);
        m_picker->answers = {{true, chosen}};
        ASSERT_TRUE(RunImport());
        const std::string outDir = chosen + "/" + kFolder;
        EXPECT_EQ(FolderNames(outDir), c.files);
        std::vector<std::string> lines;
        const std::vector<Row> rows = Rows();
        ASSERT_EQ(rows.size(), c.titles.size());
        for (int n = 1; n <= static_cast<int>(c.disc.tracks.size()); ++n) {
            if (std::find(c.dataTracks.begin(), c.dataTracks.end(), n) != c.dataTracks.end()) {
                lines.push_back(DataLogLine(c.disc, n));
                if (n <= static_cast<int>(rows.size())) {
                    EXPECT_EQ(rows[static_cast<std::size_t>(n - 1)].path, CdPath(n));
                }
                continue;
            }
            lines.push_back(LogLine(c.disc, n, "ok", FileOf(n)));
            EXPECT_EQ(rows[static_cast<std::size_t>(n - 1)].path, outDir + "/" + FileOf(n));
            EXPECT_EQ(WavSamples(outDir + "/" + FileOf(n)), discmaker::TrackPcm(c.disc, n));
        }
        EXPECT_EQ(LogTrackLines(outDir), lines);
        EXPECT_EQ(StatusText(), std::to_string(c.written) + " 曲を取り込みました");
        EXPECT_TRUE(m_dialogs->messages.empty());
    }
}

// Track 1 fits, track 2 fills the disk: the job stops there, since track 3 could not be written
// either.
TEST_F(ImportOutcomeTest, FullDiskStopsTheImport)
{
    test::SmallTmpfs disk(256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system of its own: " << disk.Error();
    Prepare(ShortDisc(3, 1.0));
    StartApp();
    m_picker->answers = {{true, disk.Path()}};
    ASSERT_TRUE(RunImport());
    ExpectImport(disk.Path() + "/" + kFolder, {"ok", "write-error", "stopped"}, true, ENOSPC);
}

// The tracks fill the disk to its last page: the cue sheet, the playlist and the log find no room,
// and the window names each of them instead of telling a complete import.
TEST_F(ImportOutcomeTest, AFullDiskAfterTheTracksNamesTheFilesNotWritten)
{
    Prepare(ShortDisc(3, 1.0));
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t bytes = 0;
    for (int n = 1; n <= 3; ++n)
        bytes += (44 + discmaker::TrackPcm(m_disc, n).size() + page - 1) / page * page;
    test::SmallTmpfs disk(bytes);
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system of its own: " << disk.Error();
    StartApp();
    m_picker->answers = {{true, disk.Path()}};
    ASSERT_TRUE(RunImport());
    const std::string outDir = disk.Path() + "/" + kFolder;
    EXPECT_EQ(FolderNames(outDir), (std::vector<std::string> {FileOf(1), FileOf(2), FileOf(3)}));
    EXPECT_EQ(StatusText(),
        "3 曲を取り込みました。書き込めなかったファイルがあります。書き込みエラー（" + kDiskFull + "）");
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    const std::string full = "（" + kDiskFull + "）";
    EXPECT_EQ(m_dialogs->messages[0],
        "書き込めなかったファイルがあります。\n" + kFolder + ".cue" + full + "\n" + kFolder + ".m3u8" + full
            + "\nimport.log" + full);
}

// A title of 300 bytes (100 three-byte characters) for the disc and a track: every name is cut so
// that the temporary name it is written under fits as well, stays UTF-8 and keeps the track's
// number and the extension.
TEST_F(ImportOutcomeTest, TitlesLongerThanANameAreCutAndImported)
{
    std::string longTitle;
    for (int i = 0; i < 100; ++i)
        longTitle += "\u66F2"; // 曲
    m_disc = ShortDisc(3);
    AttachDisc(m_disc);
    AddEntry(m_disc, "Artist / " + longTitle, {longTitle, "b", "c"});
    StartApp();
    const std::string chosen = MakeFolder("long");
    m_picker->answers = {{true, chosen}};
    ASSERT_TRUE(RunImport());
    EXPECT_EQ(StatusText(), "3 曲を取り込みました");
    EXPECT_TRUE(m_dialogs->messages.empty());
    const std::vector<std::string> folders = FolderNames(chosen);
    ASSERT_EQ(folders.size(), 1u);
    const std::string outDir = chosen + "/" + folders[0];
    const std::vector<std::string> names = FolderNames(outDir);
    ASSERT_EQ(names.size(), 6u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_LE(name.size() + platform::kMaxPartSuffixBytes, 255u);
        EXPECT_TRUE(platform::IsValidUtf8(name));
    }
    const std::string track1 = Rows().at(0).path;
    const std::string file1(platform::PathFindFileName(track1));
    EXPECT_EQ(file1.substr(0, 3), " 1 ");
    EXPECT_EQ(file1.substr(file1.size() - 4), ".wav");
    EXPECT_GT(file1.size(), 200u);
    EXPECT_EQ(WavSamples(track1), discmaker::TrackPcm(m_disc, 1));
    EXPECT_EQ(names.back(), "import.log");
    EXPECT_EQ(names[3].substr(0, 9), "Artist - ");
    EXPECT_EQ(names[3].substr(names[3].size() - 4), ".cue");
}

// A file that an import killed midway left beside its track is removed by the next import into
// that folder; one of a process that still runs (the one that started the test) is not.
TEST_F(ImportOutcomeTest, TemporaryFilesOfDeadImportsAreRemoved)
{
    Prepare(ShortDisc(3));
    StartApp();
    const std::string chosen = MakeFolder("again");
    const std::string outDir = chosen + "/" + kFolder;
    ASSERT_EQ(::mkdir(outDir.c_str(), 0777), 0);
    const pid_t gone = test::PidOfEndedProcess();
    const std::string dead = platform::PartFileName(FileOf(3), gone, 2);
    const std::string live = platform::PartFileName(FileOf(3), ::getppid(), 2);
    for (const std::string& name : {dead, live})
        ASSERT_TRUE(test::WriteFile(outDir + "/" + name, std::vector<std::uint8_t> {1}));
    m_picker->answers = {{true, chosen}};
    ASSERT_TRUE(RunImport());
    EXPECT_EQ(FolderNames(outDir),
        (std::vector<std::string> {
            FileOf(1), FileOf(2), FileOf(3), live, kFolder + ".cue", kFolder + ".m3u8", "import.log"}));
}

// A folder that cannot take the files fails every track, each on its own.
TEST_F(ImportOutcomeTest, UnwritableFolderFailsEveryTrack)
{
    Prepare(ShortDisc(3));
    StartApp();
    const std::string plainFile = m_dir.File("plain-file");
    ASSERT_TRUE(test::WriteFile(plainFile, std::vector<std::uint8_t> {1}));
    // The superuser writes into any folder whatever its mode: for it, a file system mounted read-only.
    std::optional<test::SmallTmpfs> readOnly;
    std::string unwritable = MakeFolder("read-only");
    int refusal = EACCES;
    if (::geteuid() == 0) {
        readOnly.emplace(64 * 1024, true);
        if (!readOnly->Mounted())
            GTEST_SKIP() << readOnly->Error();
        unwritable = readOnly->Path();
        refusal = EROFS;
    } else {
        ::chmod(unwritable.c_str(), 0555);
    }
    // Each says why, in the C library's words.
    const std::pair<std::string, int> cases[] = {{plainFile, ENOTDIR}, {unwritable, refusal}};
    for (const auto& [chosen, error] : cases) {
        SCOPED_TRACE(chosen);
        m_picker->answers = {{true, chosen}};
        ASSERT_TRUE(RunImport());
        ExpectImport(chosen + "/" + kFolder, {"write-error", "write-error", "write-error"}, false, error);
    }
}

// Stop pressed while track 2 is being copied (at the first read of its sectors: a secure read
// takes the whole short track at once): its file is removed, track 1 stays, track 3 is not
// started.
TEST_F(ImportOutcomeTest, StopDuringTheCopyEndsAtTheNextBlock)
{
    // Secure mode asks the database after the copy (smart mode, before it).
    m_initialProfile["Import/Mode"] = "secure";
    Prepare(ShortDisc(3, 1.0));
    StartApp();
    const std::string chosen = MakeFolder("stop");
    m_picker->answers = {{true, chosen}};
    CMainFrame* frame = &Frame();
    bool stopWasEnabled = false;
    m_picker->onBrowse = [&] {
        InstallFaultyDevice().onRead = [&, pressAt = TrackLba(m_disc, 2)](std::uint32_t lba) {
            if (lba != pressAt)
                return;
            // The press, on the GUI thread while the copy waits for it, through the job's own way
            // there: its hand-over is one the thread checker can follow.
            frame->m_importJob->GuiCalls().Call([&] {
                QAction* stop = frame->CommandAction(shell::ID_STOP);
                stopWasEnabled = stop->isEnabled();
                stop->trigger();
            });
        };
    };
    ASSERT_TRUE(RunImport());
    // After a stop nobody waits for the database: it is not asked.
    m_arStatus = "unreachable";
    EXPECT_TRUE(stopWasEnabled);
    ExpectImport(chosen + "/" + kFolder, {"ok", "stopped", "stopped"});
}

} // namespace
} // namespace importtest
