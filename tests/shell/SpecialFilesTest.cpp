// What the player refuses before opening it (FIFOs, devices, lists too large), and what the kept
// playlist remembers so that its files need not be opened again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/PlaylistModel.h"
#include "shell/SoundFileList.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/shell/ShellFixture.h"

namespace {

class SpecialFilesTest : public shelltest::ShellTest {
protected:
    std::string MakeFifo(const std::string& name) const
    {
        const std::string path = m_dir.File(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    std::vector<std::string> RowPaths() const
    {
        std::vector<std::string> paths;
        for (const PlaylistRow& row : View().GetPlaylist().Rows())
            paths.push_back(row.path);
        return paths;
    }

    // 開く, 追加, and by name (a drop, a recent file).
    enum class Way { Open, Add, ByName };
    void OpenBy(Way way, const std::vector<std::string>& paths)
    {
        if (way == Way::Open) {
            OpenFiles(paths);
            return;
        }
        if (way == Way::Add) {
            m_dialogs->openAnswers.emplace_back(paths);
            Frame().CommandAction(shell::ID_FILE_ADD)->trigger();
        } else {
            m_app->OpenDocumentFiles(paths);
        }
        WaitForRowInfo();
    }

    std::string KeptFile() const { return m_profileDir.File("playlist.m3u8"); }
    std::string KeptText() const
    {
        std::ifstream in(KeptFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteKept(const std::string& text) const { std::ofstream(KeptFile(), std::ios::binary) << text; }

    static std::int64_t ModifiedNs(const std::string& path)
    {
        struct stat st { };
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return std::int64_t {st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    }
};

// A FIFO would block the GUI thread for good in the decoder's open: every way in leaves it out,
// says so in a box, and lists the rest.
TEST_F(SpecialFilesTest, AFifoIsRefusedUnopenedOnEveryWayIn)
{
    for (const Way way : {Way::Open, Way::Add, Way::ByName}) {
        SCOPED_TRACE(static_cast<int>(way));
        ASSERT_TRUE(Start());
        const std::string fifo = MakeFifo("pipe.flac");
        const std::string song = MakeWav("song.wav", 4410);
        testing::internal::CaptureStderr();
        OpenBy(way, {fifo, song});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(RowPaths(), std::vector<std::string> {song});
        ASSERT_EQ(m_dialogs->messages.size(), 1u);
        EXPECT_NE(m_dialogs->messages[0].find(fifo), std::string::npos) << m_dialogs->messages[0];
        EXPECT_NE(m_dialogs->messages[0].find("not a regular file"), std::string::npos);
        EXPECT_NE(err.find(fifo), std::string::npos) << err;
        m_app.reset();
        std::filesystem::remove(fifo);
        std::filesystem::remove(KeptFile());
    }
}

// A kept playlist that is no list to read (a FIFO, a device, a file past the limit) starts an empty
// playlist at once and says why.
TEST_F(SpecialFilesTest, AKeptPlaylistThatIsNoRegularFileOrTooLargeIsNotRead)
{
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        const char* said;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
            "is not a regular file"},
        {"a link to /dev/zero",
            [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
            "is not a regular file"},
        {"a file past 64 MiB",
            [](const std::string& path) {
                std::ofstream(path) << "#EXTM3U\n";
                std::filesystem::resize_file(path, (64u << 20) + 1);
            },
            "is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(KeptFile());
        c.make(KeptFile());
        testing::internal::CaptureStderr();
        ASSERT_TRUE(Start());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(View().GetPlaylist().Count(), 0);
        EXPECT_NE(err.find(std::string("playlist.m3u8 ") + c.said), std::string::npos) << err;
        m_app.reset();
        std::filesystem::remove(KeptFile());
    }
}

// A FIFO among the kept rows is dropped without being opened, as a missing file is.
TEST_F(SpecialFilesTest, AFifoAmongTheKeptRowsIsDroppedUnopened)
{
    const std::string fifo = MakeFifo("pipe.wav");
    const std::string song = MakeWav("song.wav", 4410);
    WriteKept("#EXTM3U\n" + fifo + "\n" + song + "\n#TOLVANE-CURRENT:0,0\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Start());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(RowPaths(), std::vector<std::string> {song});
    EXPECT_NE(err.find("dropping \"" + fifo + "\": it is not a regular file"), std::string::npos) << err;
}

// A bad line is named by its start only, with its control bytes escaped; the rows around it stay.
TEST_F(SpecialFilesTest, ABadLineOfTheKeptPlaylistIsEchoedByItsStart)
{
    const std::string a = MakeWav("a.wav", 4410);
    const std::string b = MakeWav("b.wav", 4410);
    const std::string huge = "\x1B[31m" + std::string(200'000, 'x');
    WriteKept("#EXTM3U\n" + a + "\n" + huge + "\n/music/bell\x07.wav\n" + b + "\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Start());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(RowPaths(), (std::vector<std::string> {a, b}));
    EXPECT_NE(err.find("line 3 is left out: \"\\x1B[31mxxx"), std::string::npos) << err.substr(0, 300);
    EXPECT_NE(err.find("line 4 is left out: \"/music/bell\\x07.wav\""), std::string::npos)
        << err.substr(0, 300);
    EXPECT_LT(err.size(), 1000u);
    EXPECT_EQ(err.find('\x1B'), std::string::npos);
}

// A path with a line break would come back as two bogus rows: it is not kept, and said once.
TEST_F(SpecialFilesTest, APathWithALineBreakIsLeftOutOfTheKeptPlaylist)
{
    ASSERT_TRUE(Start());
    const std::string a = MakeWav("a.wav", 4410);
    const std::string broken = MakeWav("two\nlines.wav", 4410);
    const std::string other = MakeWav("other\rline.wav", 4410);
    const std::string c = MakeWav("c.wav", 4410);
    OpenFiles({a, broken, other, c});
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Restart());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(RowPaths(), (std::vector<std::string> {a, c}));
    EXPECT_EQ(KeptText().find("lines.wav"), std::string::npos);
    const std::string said = "2 row(s) whose path holds a line break are not kept";
    ASSERT_NE(err.find(said), std::string::npos) << err;
    EXPECT_EQ(err.find(said, err.find(said) + 1), std::string::npos) << err;
}

// The kept length stands for the file while the file keeps its modification time: the file is not
// opened to list it. A file changed since is read again.
TEST_F(SpecialFilesTest, KeptLengthsAreTrustedUntilTheFileChanges)
{
    const std::string song = MakeWav("song.wav", 44100); // one second
    // A length the file does not have shows that the file was not read.
    const std::string kept = "#EXTM3U\n#EXTINF:75,Kept Title\n" + song
        + "\n#TOLVANE-CURRENT:0,0\n#TOLVANE-MTIME:0," + std::to_string(ModifiedNs(song)) + "\n";
    WriteKept(kept);
    ASSERT_TRUE(Start());
    EXPECT_EQ(View().GetPlaylist().LengthText(0), "01:15");
    EXPECT_EQ(View().GetPlaylist().Title(0), "Kept Title");

    // What is written again carries the same time, so the next start trusts it as well.
    ASSERT_TRUE(Restart());
    EXPECT_EQ(View().GetPlaylist().LengthText(0), "01:15");
    EXPECT_NE(KeptText().find("#TOLVANE-MTIME:0," + std::to_string(ModifiedNs(song))), std::string::npos)
        << KeptText();

    m_app.reset();
    WriteKept(kept);
    const auto later = std::filesystem::last_write_time(song) + std::chrono::seconds(5);
    std::filesystem::last_write_time(song, later);
    ASSERT_TRUE(Start());
    EXPECT_EQ(View().GetPlaylist().LengthText(0), "00:01");
    EXPECT_EQ(View().GetPlaylist().Title(0), "Kept Title");
}

// A folder named on the command line without a sound file says so, on stderr and in the window.
TEST_F(SpecialFilesTest, AFolderWithoutSoundFilesOnTheCommandLineSaysSo)
{
    std::filesystem::create_directory(m_dir.File("empty"));
    std::ofstream(m_dir.File("empty/notes.txt")) << "no sound";
    const std::string song = MakeWav("song.wav", 4410);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Start({m_dir.File("empty"), song}));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(RowPaths(), std::vector<std::string> {song});
    EXPECT_NE(err.find("the folder \"" + m_dir.File("empty") + "\" holds no sound file"), std::string::npos)
        << err;
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_NE(m_dialogs->messages[0].find(m_dir.File("empty")), std::string::npos);
    EXPECT_NE(m_dialogs->messages[0].find(shell::kNoSoundFiles), std::string::npos) << m_dialogs->messages[0];
}

} // namespace
