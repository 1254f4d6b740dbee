// Every way a file comes into the playlist gives the same row (its title tag and length) and puts
// the file or folder named first in the recent-file lis
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/ui/Messages.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/RecentFileList.h"
#include "shell/RecoderStatusBar.h"
#include "shell/RemoteWindow.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneDoc.h"
#include "shell/TolvaneView.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FlacCueWriter.h"
#include "tests/support/SoundFileWriter.h"

namespace {

using shelltest::ShellTest;

class WaysInTest : public ShellTest {
protected:
    // A one-second FLAC file titled `title` in a folder of its own; its path.
    std::string MakeTagged(const std::string& folder, const std::string& title)
    {
        std::filesystem::create_directories(m_dir.File(folder));
        const std::string path = m_dir.File(folder + "/song.flac");
        EXPECT_TRUE(
            test::WriteSoundFile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, SamplesOf(44100), title));
        return path;
    }

    const std::vector<std::string>& Recent() const { return m_app->GetRecentFileList().Entries(); }

    // The recent-file entry `index` of the file menu; null when the menu has none.
    QAction* RecentAction(int index) const
    {
        const QString name = QStringLiteral("command%1").arg(shell::ID_FILE_MRU_FILE1 + index);
        // An entry taken out of the menu goes later.
        for (QAction* action : Frame().findChildren<QAction*>(name)) {
            if (!action->associatedObjects().empty())
                return action;
        }
        return nullptr;
    }

    void WriteKept(const std::string& text) const
    {
        std::ofstream(m_profileDir.File("playlist.m3u8"), std::ios::binary) << text;
    }
};

TEST_F(WaysInTest, EveryWayInShowsTheTitleTagAndEntersTheRecentList)
{
    struct Way {
        const char* name;
        // Brings `path` in (the file, or its folder when `folder`); false when the run did not star
        std::function<bool(const std::string& path)> bringIn;
        bool folder; // the recent list names the folder
    };
    const Way ways[] = {
        {"command line", [this](const std::string& path) { return Start({path}); }, false},
        {"command line folder",
            [this](const std::string& path) {
                return Start({std::filesystem::path(path).parent_path().string()});
            },
            true},
        {"dropped folder",
            [this](const std::string& path) {
                if (!Start())
                    return false;
                Frame().OnDropFiles({std::filesystem::path(path).parent_path().string()});
                return WaitForRowInfo();
            },
            true},
        {"second start or OpenUri",
            [this](const std::string& path) {
                if (!Start())
                    return false;
                Frame().Remote().OpenFiles({path});
                return WaitForRowInfo();
            },
            false},
        {"open dialog",
            [this](const std::string& path) {
                if (!Start())
                    return false;
                OpenFiles({path});
                return true;
            },
            false},
        {"add dialog",
            [this](const std::string& path) {
                if (!Start())
                    return false;
                m_dialogs->openAnswers.push_back(std::vector<std::string> {path});
                Frame().OnFileAdd();
                return WaitForRowInfo();
            },
            false},
        {"recent entry",
            [this](const std::string& path) {
                m_initialProfile["Recent File List/File1"] = path;
                if (!Start() || !RecentAction(0))
                    return false;
                RecentAction(0)->trigger();
                return WaitForRowInfo();
            },
            false},
        // Kept by an earlier run before its length was read: the title kept is the file's name.
        {"kept playlist",
            [this](const std::string& path) {
                WriteKept("#EXTM3U\n#EXTINF:-1,song.flac\n" + path + "\n#TOLVANE-CURRENT:0,0\n");
                return Start();
            },
            false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string path = MakeTagged(way.name, std::string("曲 ") + way.name);
        ASSERT_TRUE(way.bringIn(path));
        const PlaylistModel& rows = View().GetPlaylist();
        ASSERT_EQ(rows.Count(), 1);
        EXPECT_EQ(rows.Title(0), std::string("曲 ") + way.name);
        EXPECT_EQ(rows.LengthText(0), "00:01");
        EXPECT_EQ(rows.FileName(0), "song.flac");
        if (std::string(way.name) != "kept playlist") {
            ASSERT_FALSE(Recent().empty());
            EXPECT_EQ(
                Recent().front(), way.folder ? std::filesystem::path(path).parent_path().string() : path);
        }
        m_app.reset();
        std::filesystem::remove(m_profileDir.File("playlist.m3u8"));
        m_initialProfile.clear();
    }
}

// The rows an import lists keep the titles it gave them; a file of theirs is not read for a tag.
TEST_F(WaysInTest, RowsGivenATitleKeepIt)
{
    ASSERT_TRUE(Start());
    const std::string path = MakeTagged("given", "Tag Title");
    View().AddItem("Given Title", "song.flac", path);
    ASSERT_TRUE(WaitForRowInfo());
    EXPECT_EQ(View().GetPlaylist().Title(0), "Given Title");
    EXPECT_EQ(View().GetPlaylist().LengthText(0), "00:01");
}

// Newest first, each once, as long as it was; a file refused unopened does not enter i
TEST_F(WaysInTest, TheRecentListKeepsTheNewestFirstOnceEach)
{
    ASSERT_TRUE(Start());
    std::vector<std::string> songs;
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"})
        songs.push_back(MakeWav(name, 4410));
    OpenFiles({songs[0], songs[1]});
    Frame().OnDropFiles({songs[2]});
    Frame().Remote().OpenFiles({songs[0]});
    m_dialogs->openAnswers.push_back(std::vector<std::string> {songs[3], songs[4]});
    Frame().OnFileAdd();
    ASSERT_TRUE(WaitForRowInfo());
    EXPECT_EQ(Recent(), (std::vector<std::string> {songs[4], songs[3], songs[0], songs[2]}));
    ASSERT_NE(RecentAction(3), nullptr);
    EXPECT_EQ(RecentAction(4), nullptr);
    EXPECT_EQ(m_profile->values["Recent File List/File1"], songs[4]);
}

// An entry whose file is gone says so in the status line, without a box, and leaves the lis
TEST_F(WaysInTest, ARecentEntryThatIsGoneSaysSoAndLeavesTheList)
{
    const std::string kept = MakeWav("kepwav", 4410);
    const std::string gone = m_dir.File("gone.wav");
    m_initialProfile["Recent File List/File1"] = gone;
    m_initialProfile["Recent File List/File2"] = kept;
    ASSERT_TRUE(Start());
    ASSERT_NE(RecentAction(0), nullptr);
    RecentAction(0)->trigger();
    Pump();
    EXPECT_EQ(Frame().GetStatusBar()->IdleText(), std::string(CRecentFileList::kEntryGone) + gone);
    EXPECT_TRUE(m_dialogs->messages.empty());
    EXPECT_EQ(Recent(), std::vector<std::string> {kept});
    EXPECT_EQ(m_profile->GetString("Recent File List", "File1", ""), kept);
    EXPECT_EQ(m_profile->GetString("Recent File List", "File2", ""), "");
    ASSERT_NE(RecentAction(0), nullptr);
    EXPECT_EQ(RecentAction(1), nullptr);
    EXPECT_EQ(View().GetPlaylist().Count(), 0);
}

// A FLAC file's own album sheet is looked for off the GUI thread, but for the row opened at once:
// the rows are listed before the reader ran, and the album's tracks then take the file's row, the
// current row staying on its item.
TEST_F(WaysInTest, FlacAlbumSheetsAreFoundOffTheGuiThread)
{
    ASSERT_TRUE(Start());
    const auto album = [this](const std::string& name) {
        const std::string path = MakeTagged(name, "Whole " + name);
        EXPECT_TRUE(test::AddFlacComment(path, "CUESHEET",
            "FILE \"song.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"" + name
                + " 1\"\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"" + name + " 2\"\nINDEX 01 00:00:40\n"));
        return path;
    };
    const std::string first = album("first");
    const std::string a = MakeWav("a.wav", 4410);
    const std::string second = album("second");
    const std::string c = MakeWav("c.wav", 4410);
    Frame().AddFiles({first, a, second, c}, false);
    // The opened row's sheet was read at once; the other FLAC file waits for the reader.
    const PlaylistModel& rows = View().GetPlaylist();
    ASSERT_EQ(rows.Count(), 5);
    EXPECT_EQ(rows.Title(0), "first 1");
    EXPECT_EQ(rows.Title(3), "song.flac");
    EXPECT_EQ(rows.Path(3), second);
    Frame().SendMessage(platform::UM_SELECT_ITEM, 4, 0);
    ASSERT_EQ(Frame().m_currentItem.load(), 4);

    ASSERT_TRUE(WaitForRowInfo());
    std::vector<std::string> titles;
    for (int r = 0; r < rows.Count(); ++r)
        titles.push_back(rows.Title(r));
    EXPECT_EQ(
        titles, (std::vector<std::string> {"first 1", "first 2", "a.wav", "second 1", "second 2", "c.wav"}));
    EXPECT_EQ(Frame().m_itemCount.load(), 6);
    EXPECT_EQ(Frame().m_currentItem.load(), 5);
    EXPECT_EQ(rows.Path(5), c);
    EXPECT_EQ(rows.Row(3)->cueTrack, 1);
    EXPECT_EQ(rows.Row(4)->lengthMs, 1000u - 40u * 1000u / 75u);
}

} // namespace
