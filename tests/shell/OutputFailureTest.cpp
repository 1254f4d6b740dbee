// Without a sound device: every row tried is named on the status line and stderr, and one message
// box tells what the output was asked and answered and where another one is chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/waveout/WaveOutBackend.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shelltest::ShellTest;

class OutputFailureTest : public ShellTest {
protected:
    // Play over three rows that cannot open the output; what stderr said.
    std::string PlayThreeRows()
    {
        testing::internal::CaptureStderr();
        Frame().CommandAction(shell::ID_PLAY)->trigger();
        Pump();
        return testing::internal::GetCapturedStderr();
    }

    void OpenThreeRows()
    {
        OpenFiles({MakeWav("one.wav", 4410), MakeWav("two.wav", 4410), MakeWav("three.wav", 4410)});
    }
};

TEST_F(OutputFailureTest, EveryRowIsNamedAndOneBoxTellsWhatTheOutputAnswered)
{
    ASSERT_TRUE(Start());
    OpenThreeRows();
    m_output.Backend().FailOpens(true, "No such device");
    const std::string said = PlayThreeRows();
    for (const char* name : {"one.wav", "two.wav", "three.wav"})
        EXPECT_NE(said.find(std::string("\"") + name + "\""), std::string::npos) << said;
    EXPECT_EQ(Frame().GetStatusBar()->IdleText(), "再生できません: three.wav");
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->captions[0], "再生");
    EXPECT_EQ(m_dialogs->messages[0],
        "音声出力を開けませんでした。\n\n"
        "出力：fake\n"
        "形式：44100 Hz、2 チャンネル、16 ビット整数\n"
        "応答：open：No such device\n\n"
        "別の出力は 設定 > 再生 で選べます。");

    // Play again: the rows are named again, the box is not shown again.
    PlayThreeRows();
    EXPECT_EQ(m_dialogs->messages.size(), 1u);

    // Once the output has worked, its next failure is told again.
    m_output.Backend().FailOpens(false);
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    Frame().CommandAction(shell::ID_STOP)->trigger();
    m_output.Backend().FailOpens(true, "Device or resource busy");
    PlayThreeRows();
    ASSERT_EQ(m_dialogs->messages.size(), 2u);
    EXPECT_NE(m_dialogs->messages[1].find("応答：open：Device or resource busy\n"), std::string::npos);
}

// ALSA itself, asked for a PCM that no machine has: its answer is in the box, and since the
// command line chose the output, the box says so.
TEST_F(OutputFailureTest, AnAlsaPcmThatIsNotThereOnTheCommandLine)
{
    // As main() chooses it before the application starts.
    ASSERT_TRUE(platform::SelectWaveOutput("alsa:tolvane_no_such_pcm"));
    ASSERT_TRUE(Start({"--audio-output", "alsa:tolvane_no_such_pcm"}));
    platform::InstallWaveOutBackend(nullptr); // the chosen output instead of the fake
    OpenThreeRows();
    const std::string said = PlayThreeRows();
    platform::SelectWaveOutput("null");
    EXPECT_NE(said.find("tolvane: audio output: ALSA snd_pcm_open(playback) on PCM \"tolvane_no_such_pcm\""),
        std::string::npos)
        << said;
    EXPECT_EQ(Frame().GetStatusBar()->IdleText(), "再生できません: three.wav");
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    const std::string& text = m_dialogs->messages[0];
    EXPECT_NE(
        text.find("出力：ALSA PCM \"tolvane_no_such_pcm\"\n形式：44100 Hz、2 チャンネル、16 ビット整数\n"
                  "応答：ALSA snd_pcm_open(playback)："),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("この出力はコマンドラインの --audio-output で選ばれています。"), std::string::npos)
        << text;
    EXPECT_NE(text.find("設定 > 再生"), std::string::npos) << text;
}

} // namespace
