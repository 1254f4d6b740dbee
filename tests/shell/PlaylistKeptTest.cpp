/*
 * Runs the application, ends it and starts it again on the same profile folder, then checks which
 * rows, selection and position come back from playlist.m3u8. Most tests let the first run produce
 * the list; one writes the file by hand before the start. Files that have gone and CD tracks drop
 * out, which shifts the rows behind them, so the expected selections are row numbers in the
 * shortened list.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cdaudio/CDDAFile.h"
#include "platform/ui/Messages.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/shell/ShellFixture.h"

namespace {

class PlaylistKeptTest : public shelltest::ShellTest {
protected:
    std::vector<std::string> RowPaths() const
    {
        std::vector<std::string> paths;
        for (int row = 0; row < View().GetListCtrl().GetItemCount(); ++row)
            paths.push_back(View().GetItemPath(row));
        return paths;
    }

    // Reads the whole file unchanged; a file that cannot be opened gives an empty string.
    std::string KeptText() const
    {
        std::ifstream in(m_profileDir.File("playlist.m3u8"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Binary mode keeps CRLF as given. The stream is a temporary, so the file is closed when the
    // statement ends and can be read by a Start that follows.
    void WriteKept(const std::string& text) const
    {
        std::ofstream(m_profileDir.File("playlist.m3u8"), std::ios::binary) << text;
    }
};

TEST_F(PlaylistKeptTest, RowsOrderSelectionAndPositionSurviveARestartAndNothingPlays)
{
    ASSERT_TRUE(Start());
    // The names are out of alphabetical order on purpose of the check: a list that came back
    // sorted would fail.
    const std::vector<std::string> paths
        = {MakeWav("b.wav", 44100 * 2), MakeWav("a.wav", 44100 * 3), MakeWav("c.wav", 44100)};
    OpenFiles(paths);
    Frame().PlayRow(1);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(CompleteBuffer());
    // Paused before the position is read, so the value compared after the restart belongs to a
    // halted output.
    Frame().CommandAction(shell::ID_PAUSE)->trigger();
    const std::uint32_t position = Frame().m_player->GetPositionMs();
    ASSERT_GT(position, 0u);

    ASSERT_TRUE(Restart());
    EXPECT_EQ(RowPaths(), paths);
    EXPECT_EQ(View().GetListCtrl().Rows().Title(1), "a.wav");
    EXPECT_EQ(View().GetListCtrl().GetFirstSelected(), 1);
    EXPECT_EQ(Frame().m_currentItem.load(), 1);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(Frame().m_player->GetPositionMs(), position);

    // Play goes on where the last run was left.
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_GE(Frame().m_player->GetPositionMs(), position);

    const std::string text = KeptText();
    // The two- and three-second files appear with whole seconds, 2 and 3, and the file name as
    // title. The line for the current item holds the row counted from 0 and the position in
    // milliseconds.
    EXPECT_TRUE(text.starts_with("#EXTM3U\n#EXTINF:2,b.wav\n" + paths[0] + "\n#EXTINF:3,a.wav\n")) << text;
    EXPECT_NE(text.find("#TOLVANE-CURRENT:1," + std::to_string(position) + "\n"), std::string::npos) << text;
}

TEST_F(PlaylistKeptTest, MissingFilesAreDroppedAndTheSelectionStaysOnItsItem)
{
    struct Case {
        const char* name;
        int selected; // of a, b, c before b goes
        int selectedAfter; // of a, c
    };
    // Without b the list is a, c. A selected c moves from row 2 to 1; a selected b passes the
    // selection to c, now on row 1; a selected a stays on 0.
    const Case cases[] = {
        {"after the missing row", 2, 1}, {"the missing row itself", 1, 1}, {"before the missing row", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> paths
            = {MakeWav("a.wav", 4410), MakeWav("b.wav", 4410), MakeWav("c.wav", 4410)};
        ASSERT_TRUE(Start());
        OpenFiles(paths);
        Frame().SendMessage(platform::UM_SELECT_ITEM, static_cast<platform::WParam>(c.selected), 0);
        // The file goes while its row is still in the running list, so its absence is noticed at
        // the restart.
        std::filesystem::remove(paths[1]);

        testing::internal::CaptureStderr();
        ASSERT_TRUE(Restart());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(RowPaths(), (std::vector<std::string> {paths[0], paths[2]}));
        EXPECT_EQ(View().GetListCtrl().GetFirstSelected(), c.selectedAfter);
        EXPECT_NE(err.find("tolvane: playlist: dropping \"" + paths[1] + "\""), std::string::npos) << err;
        // The application is destroyed before the list is deleted, so anything it writes as it
        // ends is removed too and the next case starts without a list.
        m_app.reset();
        std::filesystem::remove(m_profileDir.File("playlist.m3u8"));
    }
}

TEST_F(PlaylistKeptTest, CdTrackRowsAreNotKept)
{
    ASSERT_TRUE(Start());
    const std::string a = MakeWav("a.wav", 4410);
    const std::string b = MakeWav("b.wav", 4410);
    OpenFiles({a});
    // The CD track becomes row 1, between a on row 0 and b on row 2. With it gone, b is row 1 and
    // takes the selection.
    View().AddItem(" 1 Track", " 1 Track.wav", "D:\\Track01.cdda");
    Frame().AddFiles({b}, false);
    // The selected CD row hands its selection to the file after it.
    Frame().SendMessage(platform::UM_SELECT_ITEM, 1, 0);

    ASSERT_TRUE(Restart());
    EXPECT_EQ(RowPaths(), (std::vector<std::string> {a, b}));
    EXPECT_EQ(View().GetListCtrl().GetFirstSelected(), 1);
}

TEST_F(PlaylistKeptTest, CommandLineFilesFollowTheRestoredRows)
{
    ASSERT_TRUE(Start());
    const std::string a = MakeWav("a.wav", 4410);
    const std::string b = MakeWav("b.wav", 4410);
    const std::string named = MakeWav("named.wav", 44100);
    OpenFiles({a, b});

    // The restored a and b keep rows 0 and 1, and the file named in the arguments becomes row 2.
    ASSERT_TRUE(Restart({named}));
    EXPECT_EQ(RowPaths(), (std::vector<std::string> {a, b, named}));
}

TEST_F(PlaylistKeptTest, AnotherPlayersListIsRead)
{
    const std::string a = MakeWav("a.wav", 4410);
    const std::string b = MakeWav("b.wav", 4410);
    // A byte-order mark, CRLF line ends, a path relative to the list's folder, lines of its own.
    const std::string relative = std::filesystem::relative(b, m_profileDir.Path()).string();
    // The length -1 is the usual M3U mark for an unknown one. #EXTGRP adds no row, and the
    // relative path has no #EXTINF line of its own, so that row is titled with its file name,
    // b.wav.
    WriteKept("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,Song A\r\n" + a + "\r\n#EXTGRP:x\r\n" + relative + "\r\n");

    ASSERT_TRUE(Start());
    EXPECT_EQ(RowPaths(), (std::vector<std::string> {a, b}));
    EXPECT_EQ(View().GetListCtrl().Rows().Title(0), "Song A");
    EXPECT_EQ(View().GetListCtrl().Rows().Title(1), "b.wav");
    // The list names no current item, so the first row is selected.
    EXPECT_EQ(View().GetListCtrl().GetFirstSelected(), 0);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
}

} // namespace
