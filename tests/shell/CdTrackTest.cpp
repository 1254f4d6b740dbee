#include <gtest/gtest.h>

#include <QProgressBar>
#include <algorithm>

#include "cdaudio/CDDAFile.h"
#include "platform/cdrom/DriveTable.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneView.h"
#include "tests/shell/ShellFixture.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

using shelltest::ShellTest;

// CD tracks play through the same player as WAV files: the frame opens the track path of a row.
class CdTrackTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The drive table is process-wide: the disc becomes D: once for the whole test program.
        static const std::string sheet = [] {
            std::string error;
            const std::string path = discmaker::WriteDisc(Disc(), DiscFolder(), "disc", error);
            EXPECT_FALSE(path.empty()) << error;
            EXPECT_TRUE(platform::AttachImage(path));
            return path;
        }();
        ASSERT_FALSE(sheet.empty());
        ASSERT_TRUE(Start());
    }

    // Two audio tracks with CD-Text titles, then a data session.
    static discmaker::DiscSpec Disc()
    {
        discmaker::DiscSpec disc = discmaker::WithDataSession(discmaker::AudioDisc({0.5, 0.4}));
        disc.cdText = discmaker::CdTextKind::CueText;
        disc.discText.title = "Album";
        disc.discText.performer = "Artist";
        disc.tracks[0].text.title = "Intro";
        disc.tracks[1].text.title = "Outro";
        return disc;
    }

    // The disc outlives the fixture's own folder.
    static std::string DiscFolder()
    {
        static test::TempDir folder;
        return folder.Path();
    }
};

// The tracks of the disc follow each other on one device, the drive reading on without a gap; a
// file after them starts a device of its own.
TEST_F(CdTrackTest, TracksPlayBackToBackAndOpeningOneFillsTheProgressBar)
{
    View().AddItem("one", "one", "D:\\Track01.cdda");
    View().AddItem("two", "two", "D:\\Track02.cdda");
    View().AddItem("wav", "wav", MakeWav("a.wav", 4410));
    Frame().SendMessage(platform::UM_SELECT_ITEM, 0, 0);
    Pump();
    // The track's open reports its length in bytes, far above the start-up range of 400.
    EXPECT_EQ(Frame().GetStatusBar()->GetProgressCtrl()->value(), 400);

    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_NE(m_output.Device(), nullptr);
    std::vector<int> rowsPlayed {Frame().m_currentItem.load()};
    std::vector<std::vector<std::uint8_t>> heard; // per device
    std::size_t opens = 0;
    for (int i = 0; i < 100 && Frame().GetPlayerState() == PlayerState::Playing; ++i) {
        test::FakeWaveDevice* device = m_output.Device();
        ASSERT_NE(device, nullptr);
        if (m_output.Backend().Opens() != opens) {
            opens = m_output.Backend().Opens();
            heard.emplace_back();
        }
        // Read before the frame handles the notices: the last end closes the device.
        ASSERT_TRUE(device->Complete());
        heard.back() = device->Played();
        Pump();
        if (Frame().m_currentItem.load() != rowsPlayed.back())
            rowsPlayed.push_back(Frame().m_currentItem.load());
    }
    EXPECT_EQ(rowsPlayed, (std::vector<int> {0, 1, 2, 0}));
    ASSERT_EQ(heard.size(), 2u);
    std::vector<std::uint8_t> both = discmaker::TrackPcm(Disc(), 1);
    const std::vector<std::uint8_t> second = discmaker::TrackPcm(Disc(), 2);
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_TRUE(heard[0] == both) << heard[0].size() << " bytes heard, " << both.size() << " in the tracks";
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
}

TEST_F(CdTrackTest, OpeningAWaveFileLeavesTheProgressBarAsItWas)
{
    View().AddItem("one", "one", "D:\\Track01.cdda");
    View().AddItem("wav", "wav", MakeWav("a.wav", 4410));
    Frame().SendMessage(platform::UM_SELECT_ITEM, 0, 0);
    Pump();
    Frame().SendMessage(platform::UM_SET_PROGRESS, 123, 0);
    Frame().SendMessage(platform::UM_SELECT_ITEM, 1, 0);
    Pump();
    EXPECT_TRUE(Frame().m_player->IsOpen());
    EXPECT_EQ(Frame().GetStatusBar()->GetPos(), 123);
}

TEST_F(CdTrackTest, CdPlayListsTheAudioTracksWithTheirTitlesAndPlaysTheFirst)
{
    View().AddItem("old", "old", MakeWav("old.wav", 4410));
    Frame().CommandAction(shell::ID_CD_PLAY)->trigger();
    Pump();
    // The data track is not listed.
    ASSERT_EQ(View().GetListCtrl().GetItemCount(), 2);
    EXPECT_EQ(View().GetListCtrl().Rows().Title(0), " 1 Intro");
    EXPECT_EQ(View().GetListCtrl().Rows().Title(1), " 2 Outro");
    EXPECT_EQ(View().GetItemPath(1), "D:\\Track02.cdda");
    EXPECT_EQ(View().GetListCtrl().Rows().LengthText(0), "00:00");
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Artist - Album"));
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    test::FakeWaveDevice* device = m_output.Device();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(CompleteBuffer());
    const std::vector<std::uint8_t> track = discmaker::TrackPcm(Disc(), 1);
    const std::vector<std::uint8_t> heard = device->Played();
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), track.begin()));
    Frame().OnStop();
}

// A CD track seeks as a file does: what is heard next comes from the new place.
TEST_F(CdTrackTest, SeekingMovesWithinTheTrack)
{
    View().AddItem("one", "one", "D:\\Track01.cdda");
    Frame().PlayRow(0);
    ASSERT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    Frame().SeekTo(250);
    ASSERT_NE(m_output.Device(), nullptr);
    ASSERT_TRUE(CompleteBuffer());
    const std::vector<std::uint8_t> heard = m_output.Device()->Played();
    const std::vector<std::uint8_t> track = discmaker::TrackPcm(Disc(), 1);
    // 250 ms is 18.75 sectors: the read starts at the sector that holds the new position.
    const std::size_t from = std::size_t {18} * platform::kCdSectorBytes;
    ASSERT_FALSE(heard.empty());
    ASSERT_LE(from + heard.size(), track.size());
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), track.begin() + static_cast<std::ptrdiff_t>(from)));
    Frame().OnStop();
}

} // namespace
