// Album sheets in the window: a .cue (or a FLAC file that carries its sheet) listed as its tracks,
// in every character set alike; seeking and the row keys within the album; refusals in the window;
// the kept playlist.
#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cdaudio/CDDAFile.h"
#include "platform/text/IconvConverter.h"
#include "platform/ui/Messages.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/PlaylistModel.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FlacCueWriter.h"
#include "tests/support/SoundFileWriter.h"

namespace {

constexpr std::uint32_t kFileFrames = 44100 * 3;
// Track 2 starts at 00:01:00, track 3 at 00:02:00 (its gap from 00:01:70).
constexpr std::uint64_t kTrack2 = 44100;
constexpr std::uint64_t kTrack3 = 88200;

// The form the image-and-cue import writes: UTF-8 with a mark, INDEX 00 and 01, REM lines,
// CATALOG and ISRC.
std::string SheetText(const std::string& file)
{
    return "\xEF\xBB\xBFREM DISCID 1A02B003\r\nCATALOG 4988001234567\r\nPERFORMER \"夜明けの楽団\"\r\n"
           "TITLE \"夜明けの歌\"\r\nFILE \""
        + file
        + "\" WAVE\r\n  TRACK 01 AUDIO\r\n    TITLE \"はじまり\"\r\n    ISRC JPAB09900001\r\n"
          "    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    TITLE \"まひる\"\r\n    INDEX 00 00:00:70\r\n"
          "    INDEX 01 00:01:00\r\n  TRACK 03 AUDIO\r\n    TITLE \"よる\"\r\n    INDEX 00 00:01:70\r\n"
          "    INDEX 01 00:02:00\r\n";
}

std::string ToCp932(const std::string& utf8)
{
    platform::IconvConverter converter("CP932", "UTF-8");
    return converter.Convert(utf8).value_or("");
}

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

// What the window shows and keeps of the list.
struct Listed {
    QString windowTitle;
    std::vector<std::string> titles;
    std::vector<std::vector<PlaylistRow::Tag>> tags;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    bool operator==(const Listed&) const = default;
};

class AlbumRowsTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start());
        m_samples = test::PatternSamples({}, kFileFrames);
        m_flac = m_dir.File("album.flac");
        ASSERT_TRUE(test::WriteSoundFile(m_flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, m_samples));
    }

    std::string WriteSheet(const std::string& name, const std::string& text) const
    {
        const std::string path = m_dir.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    Listed ShownList() const
    {
        Listed listed;
        listed.windowTitle = Frame().windowTitle();
        const PlaylistModel& model = View().GetPlaylist();
        for (const PlaylistRow& row : model.Rows()) {
            listed.titles.push_back(row.title);
            listed.tags.push_back(row.tags);
            listed.ranges.emplace_back(row.startFrame, row.endFrame);
        }
        return listed;
    }

    std::vector<std::uint8_t> m_samples;
    std::string m_flac;
};

TEST_F(AlbumRowsTest, ACodePage932SheetAndAUtf8SheetGiveTheSameRowsWindowTitleAndTags)
{
    OpenFiles({WriteSheet("utf8.cue", SheetText("album.flac"))});
    const Listed utf8 = ShownList();
    EXPECT_EQ(utf8.windowTitle, Q("夜明けの楽団 - 夜明けの歌"));
    EXPECT_EQ(utf8.titles, (std::vector<std::string> {"はじまり", "まひる", "よる"}));
    EXPECT_EQ(utf8.ranges,
        (std::vector<std::pair<std::uint64_t, std::uint64_t>> {
            {0, kTrack2}, {kTrack2, kTrack3}, {kTrack3, kFileFrames}}));
    EXPECT_EQ(View().GetPlaylist().LengthText(1), "00:01");
    const std::vector<PlaylistRow::Tag> first = {{"TITLE", "はじまり"}, {"ARTIST", "夜明けの楽団"},
        {"ALBUM", "夜明けの歌"}, {"ALBUMARTIST", "夜明けの楽団"}, {"TRACKNUMBER", "1"}, {"TRACKTOTAL", "3"},
        {"CDDB_DISCID", "1A02B003"}, {"ISRC", "JPAB09900001"}, {"BARCODE", "4988001234567"}};
    EXPECT_EQ(utf8.tags[0], first);

    // The title of another window first, so that the sheet's is seen to be set again.
    Frame().setWindowTitle(Q("x"));
    const std::string japaneseFile = ToCp932("夜明け.flac");
    std::filesystem::copy_file(m_flac, m_dir.File(japaneseFile));
    OpenFiles({WriteSheet("sjis.cue", ToCp932(SheetText("夜明け.flac").substr(3)))});
    Listed sjis = ShownList();
    EXPECT_EQ(sjis, utf8);
    EXPECT_EQ(View().GetPlaylist().Row(0)->path, m_dir.File(japaneseFile));
    EXPECT_TRUE(m_dialogs->messages.empty());
}

// Seeking, the time and the length are the track's; Ctrl+→ and Ctrl+← go to its neighbours.
TEST_F(AlbumRowsTest, SeekingAndTheRowKeysWorkWithinTheAlbum)
{
    OpenFiles({WriteSheet("album.cue", SheetText("album.flac"))});
    Frame().PlayRow(1);
    ASSERT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_EQ(Frame().m_player->GetLengthMs(), 1000u);
    // Paused, a seek moves the read position and queues nothing from there.
    Frame().CommandAction(shell::ID_PAUSE)->trigger();
    Frame().SeekTo(500);
    EXPECT_EQ(Frame().m_player->m_position.load(), 22050u);
    // What the engine reads from there is the file half a second into track 2.
    std::vector<std::uint8_t> read(400);
    std::uint64_t position = Frame().m_player->m_position.load();
    ASSERT_EQ(Frame().m_player->ReadAt(read.data(), 400, &position), 400u);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), m_samples.begin() + (kTrack2 + 22050) * 4));

    Frame().CommandAction(shell::ID_NEXT_ITEM)->trigger();
    Pump();
    EXPECT_EQ(Frame().m_currentItem.load(), 2);
    EXPECT_EQ(Frame().m_player->GetLengthMs(), 1000u);
    Frame().CommandAction(shell::ID_PREV_ITEM)->trigger();
    Frame().CommandAction(shell::ID_PREV_ITEM)->trigger();
    Pump();
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
}

TEST_F(AlbumRowsTest, ASheetThatCannotBeUsedIsToldWithItsLineAndTheOtherFilesStay)
{
    const std::string bad = WriteSheet("bad.cue",
        "FILE \"album.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:09:00\n");
    const std::string song = MakeWav("song.wav", 4410);
    // A FLAC file whose own sheet is broken still plays, as one row.
    ASSERT_TRUE(test::AddFlacComment(m_flac, "CUESHEET", "TRACK 01 AUDIO\n"));
    m_app->OpenDocumentFiles({bad, song, m_flac});
    Pump();
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_NE(m_dialogs->messages[0].find(bad + ":4: track 2 starts at 00:09:00, past the end of"),
        std::string::npos)
        << m_dialogs->messages[0];
    ASSERT_EQ(View().GetListCtrl().GetItemCount(), 2);
    EXPECT_EQ(View().GetItemPath(0), song);
    EXPECT_EQ(View().GetItemPath(1), m_flac);
    EXPECT_EQ(View().GetPlaylist().Row(1)->endFrame, 0u);
}

// The list keeps a track as its sheet and number, and the sheet is read again at the next start;
// a FLAC file that carries its sheet, named on the command line, gives its tracks too.
TEST_F(AlbumRowsTest, TheKeptPlaylistKeepsTheSheetAndTheTrackNumber)
{
    const std::string sheet = WriteSheet("album.cue", SheetText("album.flac"));
    const std::string carrier = m_dir.File("carrier.flac");
    std::filesystem::copy_file(m_flac, carrier);
    ASSERT_TRUE(test::AddFlacComment(carrier, "CUESHEET", SheetText("whatever.wav")));
    OpenFiles({sheet});
    m_app->OpenDocumentFiles({carrier});
    Pump();
    ASSERT_EQ(View().GetListCtrl().GetItemCount(), 6);
    Frame().SendMessage(platform::UM_SELECT_ITEM, 4, 0);
    const Listed before = ShownList();

    ASSERT_TRUE(Restart());
    std::ifstream in(m_profileDir.File("playlist.m3u8"), std::ios::binary);
    const std::string kept {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(kept.find("\n" + sheet + "\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\n" + carrier + "\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("#TOLVANE-TRACK:2,3\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("#TOLVANE-TRACK:4,2\n"), std::string::npos) << kept;
    Listed after = ShownList();
    after.windowTitle = before.windowTitle;
    EXPECT_EQ(after, before);
    EXPECT_EQ(Frame().m_currentItem.load(), 4);
    EXPECT_EQ(View().GetPlaylist().Row(4)->path, carrier);
}

} // namespace
