#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <thread>

#include "cdaudio/CDDAFile.h"
#include "platform/waveout/WaveOutBackend.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/SoundFileWriter.h"

namespace {

using shelltest::ShellTest;

// The player on the real-time "wav:FILE" output: the engine's notices come from the output's own
// threads, and the file records exactly what would have been heard.
class RealTimeOutputTest : public ShellTest {
protected:
    RealTimeOutputTest()
    {
        m_recording = m_dir.File("heard.wav");
        EXPECT_TRUE(platform::SelectWaveOutput("wav:" + m_recording));
        platform::InstallWaveOutBackend(nullptr); // the chosen output instead of the fake
    }

    void SetUp() override { ASSERT_TRUE(Start()); }

    // Handles events until `done` or, as a guard against a hang, a generous time has passed.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The sample bytes of the recording (its data chunk follows a 44-byte header).
    std::vector<std::uint8_t> Heard() const
    {
        std::vector<std::uint8_t> file = test::ReadFile(m_recording);
        return file.size() > 44 ? std::vector<std::uint8_t>(file.begin() + 44, file.end()) : file;
    }

    std::string m_recording;
};

TEST_F(RealTimeOutputTest, TheListPlaysThroughInOrderAndStopsOnRowZero)
{
    const std::uint32_t frames[] = {6615, 4000, 5000};
    OpenFiles(
        {MakeWav("one.wav", frames[0]), MakeWav("two.wav", frames[1]), MakeWav("three.wav", frames[2])});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return Frame().GetPlayerState() == PlayerState::Stopped; }));
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    EXPECT_EQ(Frame().m_player->m_position.load(), 0u);

    // Each file was heard whole, in the order of the list (each item's last buffer ends in silence).
    const std::vector<std::uint8_t> heard = Heard();
    auto at = heard.begin();
    for (const std::uint32_t count : frames) {
        const std::vector<std::uint8_t> source = SamplesOf(count);
        at = std::search(at, heard.end(), source.begin(), source.end());
        ASSERT_NE(at, heard.end()) << count << " frames not heard in order";
        at += static_cast<std::ptrdiff_t>(source.size());
    }
}

// `tolvane a.wav b.wav`: a plays, then b, then the player stops; nothing else is heard.
TEST_F(RealTimeOutputTest, FilesNamedOnTheCommandLinePlayInOrderAndNothingElse)
{
    const std::string a = MakeWav("a.wav", 5000);
    const std::string b = MakeWav("b.wav", 3000);
    m_app.reset();
    ASSERT_TRUE(Start({a, b}));
    ASSERT_TRUE(PumpUntil([this] { return Frame().GetPlayerState() == PlayerState::Stopped; }));
    const std::vector<std::uint8_t> heard = Heard();
    const std::vector<std::uint8_t> first = SamplesOf(5000);
    const std::vector<std::uint8_t> second = SamplesOf(3000);
    const auto at = std::search(heard.begin(), heard.end(), first.begin(), first.end());
    ASSERT_EQ(at, heard.begin()) << "a is heard first";
    const auto next = std::search(
        at + static_cast<std::ptrdiff_t>(first.size()), heard.end(), second.begin(), second.end());
    ASSERT_NE(next, heard.end()) << "then b";
    // Between and after them only the silence that ends each item's last buffer.
    EXPECT_TRUE(std::all_of(
        at + static_cast<std::ptrdiff_t>(first.size()), next, [](std::uint8_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(next + static_cast<std::ptrdiff_t>(second.size()), heard.end(),
        [](std::uint8_t v) { return v == 0; }));
    // Nothing plays after the end.
    EXPECT_EQ(Frame().m_player->m_hWaveOut, nullptr);
}

// A single FLAC file and its sheet: every track follows the one before on the running output
// (one start), so that what is heard is the file from track 1's INDEX 01 to its end, bit for bit,
// with no gap between the tracks.
TEST_F(RealTimeOutputTest, TheTracksOfASingleFileAlbumPlayBitForBitWithoutAGap)
{
    const std::uint32_t frames = 44100 + 5000;
    const std::vector<std::uint8_t> samples = test::PatternSamples(m_layout, frames);
    ASSERT_TRUE(
        test::WriteSoundFile(m_dir.File("album.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, samples));
    const std::string sheet = m_dir.File("album.cue");
    const std::string text = "FILE \"album.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:10\nTRACK 02 AUDIO\n"
                             "INDEX 00 00:00:20\nINDEX 01 00:00:25\nTRACK 03 AUDIO\nINDEX 01 00:00:61\n";
    ASSERT_TRUE(
        test::WriteFile(sheet, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    OpenFiles({sheet});
    ASSERT_EQ(View().GetListCtrl().GetItemCount(), 3);
    const std::uint32_t startsBefore = Frame().m_player->PlayNumber();
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return Frame().GetPlayerState() == PlayerState::Stopped; }));
    EXPECT_EQ(Frame().m_player->PlayNumber(), startsBefore + 1);

    const std::vector<std::uint8_t> heard = Heard();
    const auto from = samples.begin() + 10 * 588 * 4; // track 1's INDEX 01
    ASSERT_GE(heard.size(), static_cast<std::size_t>(samples.end() - from));
    EXPECT_TRUE(std::equal(from, samples.end(), heard.begin()));
    // After the album only the silence that ends its last buffer.
    EXPECT_TRUE(std::all_of(
        heard.begin() + (samples.end() - from), heard.end(), [](std::uint8_t v) { return v == 0; }));
}

// A seek while the output's own threads refill: what is heard next is the file from the new place
// to its end.
TEST_F(RealTimeOutputTest, ASeekWhilePlayingGoesOnFromTheNewPlace)
{
    // Each frame holds its own index (left: low 16 bits, right: high), so every frame is unique.
    const std::uint32_t frames = 44100;
    std::vector<std::uint8_t> samples;
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (const std::uint32_t half : {i & 0xFFFFu, (i >> 16) + 1}) {
            samples.push_back(static_cast<std::uint8_t>(half));
            samples.push_back(static_cast<std::uint8_t>(half >> 8));
        }
    }
    const std::string path = m_dir.File("counting.wav");
    ASSERT_TRUE(test::WriteWavFile(path, m_layout, samples));
    OpenFiles({path});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return Frame().m_player->GetPositionMs() >= 300; }));
    Frame().SeekTo(800);
    ASSERT_TRUE(PumpUntil([this] { return Frame().GetPlayerState() == PlayerState::Stopped; }));

    const std::vector<std::uint8_t> heard = Heard();
    auto frameAt
        = [&samples](std::uint32_t i) { return samples.begin() + static_cast<std::ptrdiff_t>(4 * i); };
    // From the new place (frame 35280) to the end, in one piece.
    const auto from = std::search(heard.begin(), heard.end(), frameAt(35280), frameAt(35281));
    ASSERT_NE(from, heard.end());
    ASSERT_GE(heard.end() - from, samples.end() - frameAt(35280));
    EXPECT_TRUE(std::equal(frameAt(35280), samples.end(), from));
    // What lay between the first buffers and the new place was never heard.
    EXPECT_EQ(std::search(heard.begin(), heard.end(), frameAt(30000), frameAt(30001)), heard.end());
}

TEST_F(RealTimeOutputTest, RowsThatCannotPlayAreNamedAndSkippedAndThePlayableOnesFollowBackToBack)
{
    struct Row {
        const char* name;
        test::WavLayout layout;
        std::uint32_t frames;
        bool plays;
    };
    test::WavLayout cd = m_layout;
    test::WavLayout muLaw = cd;
    muLaw.formatTag = 7;
    muLaw.bitsPerSample = 8;
    muLaw.channels = 1;
    test::WavLayout oneHertz = cd;
    oneHertz.sampleRate = 1;
    test::WavLayout extensible16 = cd;
    extensible16.formatTag = platform::WAVE_FORMAT_EXTENSIBLE;
    extensible16.subFormat = platform::WAVE_FORMAT_PCM;
    // Playable, but not on an output that records 16-bit stereo: the device refuses it.
    test::WavLayout extensible24 = extensible16;
    extensible24.bitsPerSample = 24;
    test::WavLayout trailingList = cd;
    trailingList.afterData.push_back({"LIST", std::vector<std::uint8_t>(40, 0x55)});
    const Row rows[] = {
        {"good.wav", cd, 5000, true},
        {"empty.wav", cd, 0, false}, // a 0-byte file, below
        {"mulaw.wav", muLaw, 3000, false},
        {"onehertz.wav", oneHertz, 4, false},
        {"ext16.wav", extensible16, 4321, true},
        {"ext24.wav", extensible24, 3000, false},
        {"list.wav", trailingList, 3333, true},
        {"last.wav", cd, 2500, true},
    };
    std::vector<std::string> paths;
    std::vector<std::uint8_t> expected;
    for (const Row& row : rows) {
        const std::vector<std::uint8_t> samples = test::PatternSamples(row.layout, row.frames);
        paths.push_back(m_dir.File(row.name));
        if (row.frames == 0)
            ASSERT_TRUE(test::WriteFile(paths.back(), {}));
        else
            ASSERT_TRUE(test::WriteWavFile(paths.back(), row.layout, samples));
        if (row.plays)
            expected.insert(expected.end(), samples.begin(), samples.end());
    }
    OpenFiles(paths);
    testing::internal::CaptureStderr();
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return Frame().GetPlayerState() == PlayerState::Stopped; }));
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    const std::vector<std::uint8_t> heard = Heard();
    EXPECT_EQ(heard.size(), expected.size());
    EXPECT_TRUE(heard == expected) << "the playable rows, byte for byte, with nothing between them";
    for (const Row& row : rows) {
        EXPECT_EQ(said.find(std::string("\"") + row.name + "\"") != std::string::npos, !row.plays)
            << row.name << " in: " << said;
    }
    EXPECT_EQ(Frame().GetStatusBar()->IdleText(), "再生できません: ext24.wav");
}

TEST_F(RealTimeOutputTest, AListOfRowsThatCannotPlayEndsStoppedOnRowZeroAndAnEmptyListPlaysNothing)
{
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_FALSE(Frame().m_player->IsOpen());

    const std::string empty = m_dir.File("empty.wav");
    ASSERT_TRUE(test::WriteFile(empty, {}));
    OpenFiles({empty, m_dir.File("missing.wav")});
    testing::internal::CaptureStderr();
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    EXPECT_NE(said.find("\"missing.wav\""), std::string::npos) << said;
    EXPECT_EQ(Frame().GetStatusBar()->IdleText(), "再生できません: missing.wav");
}

TEST_F(RealTimeOutputTest, PauseAndPlayLoseNothing)
{
    const std::uint32_t frames = 22050;
    OpenFiles({MakeWav("half.wav", frames)});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return Frame().m_player->GetPositionMs() >= 200; }));
    Frame().CommandAction(shell::ID_PAUSE)->trigger();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_TRUE(PumpUntil([this] { return Frame().GetPlayerState() == PlayerState::Stopped; }));

    const std::vector<std::uint8_t> heard = Heard();
    const std::vector<std::uint8_t> source = SamplesOf(frames);
    ASSERT_GE(heard.size(), source.size());
    EXPECT_TRUE(std::equal(source.begin(), source.end(), heard.begin()))
        << "a gap or a repeat around the pause";
}

} // namespace
