// FLAC, Ogg and MP3 files in the playlist: listed under their title tags with their lengths, opened
// and played by the player like WAV files.
#include <gtest/gtest.h>

#include "cdaudio/CDDAFile.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/PlayerState.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneView.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/SoundFileWriter.h"

namespace {

using shelltest::ShellTest;

// Each test starts with a running shell. A failed ASSERT in SetUp makes gtest skip the test body,
// so the tests use the frame and view without checking them first.
class DecodedRowsTest : public ShellTest {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }

    // Returns the path even when writing fails: a gtest ASSERT needs a void function, so EXPECT
    // records the failure and the test goes on.
    std::string Make(const std::string& name, int sfFormat, const std::string& title)
    {
        const std::string path = m_dir.File(name);
        EXPECT_TRUE(test::WriteSoundFile(path, sfFormat, 44100, 2, SamplesOf(kFrames), title));
        return path;
    }

    // 66150 frames are 1.5 s at 44.1 kHz, a length that shows whether the list rounds or cuts the
    // fraction.
    static constexpr std::uint32_t kFrames = 44100 * 3 / 2;
};

TEST_F(DecodedRowsTest, RowsShowTheTitleTagAndLengthAndTheFirstPlaysExactly)
{
    const std::vector<std::string> paths = {
        Make("a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "イントロ"),
        Make("b.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, ""),
        MakeWav("c.wav", kFrames),
        Make("d.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "曲 Two"),
    };
    OpenFiles(paths);
    CSoundListCtrl& list = View().GetListCtrl();
    ASSERT_EQ(list.GetItemCount(), 4);
    // Row 1 was written with an empty title and row 2 with none, so both fall back to the file
    // name.
    const char* shown[] = {"イントロ", "b.ogg", "c.wav", "曲 Two"};
    const char* names[] = {"a.flac", "b.ogg", "c.wav", "d.mp3"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(list.Rows().Title(row), shown[row]);
        EXPECT_EQ(list.Rows().FileName(row), names[row]);
        EXPECT_EQ(list.Rows().Path(row), paths[static_cast<std::size_t>(row)]);
        // The 1.5 s are cut to whole seconds, not rounded up to 00:02.
        EXPECT_EQ(list.Rows().LengthText(row), "00:01") << names[row];
    }
    ASSERT_TRUE(Frame().m_player->IsOpen());
    // The length counts decoded 16-bit stereo bytes, 66150 * 4 = 264600, not the size of the
    // compressed file.
    EXPECT_EQ(Frame().m_player->m_dataLength.load(), kFrames * 4);

    Frame().CommandAction(shell::ID_PLAY)->trigger();
    test::FakeWaveDevice* device = m_output.Device();
    ASSERT_NE(device, nullptr);
    device->CompleteAll(2);
    const std::vector<std::uint8_t> heard = device->Played();
    const std::vector<std::uint8_t> source = SamplesOf(kFrames);
    // Without a minimum, an empty recording would pass the comparison below, since std::equal over
    // an empty range is true.
    ASSERT_GE(heard.size(), 1000u);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), source.begin()));
}

// The engine tells stderr which frames it skipped; the window names the row once it has ended.
TEST_F(DecodedRowsTest, ADamagedFlacRowPlaysOnAndThenSaysItWasPartlyPlayed)
{
    const std::string damaged = Make("damaged.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "");
    ASSERT_TRUE(test::DamageFile(damaged, 0.5, 64));
    OpenFiles({damaged, MakeWav("after.wav", kFrames)});
    // Capturing starts after the files are opened, so the text checked below comes from playback.
    testing::internal::CaptureStderr();
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_NE(m_output.Device(), nullptr);
    m_output.Device()->CompleteAll();
    Pump();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("tolvane: decoder: " + damaged + ": "), std::string::npos) << told;
    EXPECT_EQ(Frame().GetStatusBar()->IdleText(), "一部を再生できませんでした: damaged.flac");
    // The row after it plays.
    EXPECT_EQ(View().GetPlaylist().Title(1), "after.wav");
    // The second row keeps the player in Playing; the end of a lone row would have stopped it.
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
}

} // namespace
