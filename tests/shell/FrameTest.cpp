/*
 * Drives the main frame through its commands and window messages and checks what the player, the
 * list, the status bar and the spectrum display make of them. Playback runs against a fake wave
 * device: a test completes buffers on it, then pumps the message queue so that the frame handles
 * the notices the engine posted. Bytes the device has played are compared with the samples the
 * files were written from. Display tests skip the device's own notices and send the frame
 * hand-made returned buffers. The order of completing, pumping and reading matters, because a
 * posted notice has no effect until it is pumped.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>
#include <cstring>

#include "cdaudio/CDDAFile.h"
#include "platform/waveout/WaveHeader.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "spectrum/SpectrumAnalyser.h"
#include "spectrum/SpectrumFeed.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shelltest::ShellTest;

// 0.15 s at 44.1 kHz: one full 100 ms buffer and a part of the second.
constexpr std::uint32_t kShortFrames = 6615;
// Two channels of 16-bit samples. Byte lengths and frame indexes in these tests rest on it, so it
// holds for the stereo files but not for the mono one.
constexpr std::uint32_t kBytesPerFrame = 4;
// One returned buffer of 100 ms of such a file.
constexpr std::size_t kBufferBytes = 4410 * kBytesPerFrame;

class FrameTest : public ShellTest {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }

    // Three short files opened through File > Open.
    std::vector<std::string> OpenThree()
    {
        // The lengths differ by 100 frames, so a data length or the bytes heard tell which of the
        // three files was playing.
        std::vector<std::string> paths {MakeWav("one.wav", kShortFrames),
            MakeWav("two.wav", kShortFrames + 100), MakeWav("three.wav", kShortFrames + 200)};
        OpenFiles(paths);
        return paths;
    }

    // Tells a cleared display from a drawn one: true as soon as one byte in one of the analyser's
    // images is not zero.
    bool AnyPixelSet() const
    {
        const SpectrumImages& images = View().GetAnalyser().Images();
        for (int image = 0; image < SpectrumImages::kImageCount; ++image) {
            const auto pixels = images.Pixels(image);
            if (std::any_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p != 0; }))
                return true;
        }
        return false;
    }

    // An MM_WOM_DONE as the engine posts it, with `bytes` of loud data, handled at once.
    void DeliverBuffer(std::vector<std::uint8_t>& bytes)
    {
        // The header lives on the stack and points into the caller's bytes, so it has to be sent,
        // not posted: a queued message would be handled after the header is gone.
        platform::WAVEHDR header;
        header.lpData = bytes.data();
        header.dwBufferLength = static_cast<std::uint32_t>(bytes.size());
        Frame().SendMessage(platform::MM_WOM_DONE, 0, reinterpret_cast<platform::LParam>(&header));
    }

    // The left sample of a frame of 16-bit stereo bytes, as the feed keeps it.
    static double SampleOf(const std::vector<std::uint8_t>& bytes, std::size_t frame)
    {
        // memcpy reads the sample from a byte buffer without breaking the alignment and aliasing
        // rules. Taking the first two bytes of the frame gives the left channel.
        std::int16_t value = 0;
        std::memcpy(&value, bytes.data() + frame * kBytesPerFrame, sizeof value);
        // Scales to the range from -1.0 up to just below 1.0: -32768 becomes -1.0 and 16384
        // becomes 0.5.
        return value / 32768.0;
    }

    // The feed's left sample `age` frames before the newest.
    double NewestLeft(std::size_t age) const { return Frame().m_feed->Latest(0, age + 1).older.front(); }

    // A fixed pattern, the same for the same size, so that failures repeat. Each byte keeps the
    // low eight bits: index 1 gives 37, and index 8 gives 296 ^ 1 = 297, stored as 41.
    static std::vector<std::uint8_t> LoudBytes(std::size_t size)
    {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>((i * 37) ^ (i >> 3));
        return bytes;
    }
};

// One row of the table: the state to enter, and whether each of the five commands must be enabled
// in it.
struct EnablingCase {
    PlayerState state;
    bool play, pause, stop, import, open;
};

TEST_F(FrameTest, CommandsFollowThePlayerStateInMenuAndToolBar)
{
    // Stopped stands at both ends: the last row checks that leaving Importing enables Play, Import
    // and Open again, which a single pass through the states would miss.
    const EnablingCase cases[] = {
        {PlayerState::Stopped, true, false, false, true, true},
        {PlayerState::Playing, false, true, true, false, false},
        {PlayerState::Paused, true, false, true, false, false},
        {PlayerState::Importing, false, false, true, false, false},
        {PlayerState::Stopped, true, false, false, true, true},
    };
    for (const EnablingCase& c : cases) {
        Frame().SetPlayerState(c.state);
        const std::pair<shell::CommandId, bool> expected[]
            = {{shell::ID_PLAY, c.play}, {shell::ID_PAUSE, c.pause}, {shell::ID_STOP, c.stop},
                {shell::ID_CD_IMPORT, c.import}, {shell::ID_FILE_OPEN, c.open}};
        for (const auto& [id, enabled] : expected) {
            QAction* action = Frame().CommandAction(id);
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->isEnabled(), enabled)
                << "command " << id << " state " << static_cast<int>(c.state);
            // Qt returns null for an action that has no widget in the tool bar, so this also
            // checks that the five commands have buttons.
            QWidget* button = Frame().GetToolBar()->widgetForAction(action);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isEnabled(), enabled) << "button " << id;
        }
        // Commands outside the table stay enabled in every state.
        EXPECT_TRUE(Frame().CommandAction(shell::ID_APP_ABOUT)->isEnabled());
        EXPECT_TRUE(Frame().CommandAction(shell::ID_APP_EXIT)->isEnabled());
    }
}

TEST_F(FrameTest, SetPlayerStateFromAWorkerThreadEnablesOnTheGuiThread)
{
    std::thread worker(
        [this] { Frame().GuiCalls().Call([this] { Frame().SetPlayerState(PlayerState::Importing); }); });
    // The worker waits for the GUI thread: pump until it is done.
    while (Frame().CommandAction(shell::ID_FILE_OPEN)->isEnabled())
        Pump();
    // Joining before the loop above has pumped would deadlock: the worker waits for this thread to
    // run its call. Open being disabled shows that the call has reached the state change.
    worker.join();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Importing);
    EXPECT_FALSE(Frame().CommandAction(shell::ID_PLAY)->isEnabled());
}

TEST_F(FrameTest, DisabledOpenIsNotCarriedOut)
{
    Frame().SetPlayerState(PlayerState::Playing);
    // An answer is queued on purpose: if the disabled command ran after all, the dialog would
    // return this file and the list would no longer be empty.
    m_dialogs->openAnswers.emplace_back(std::vector<std::string> {MakeWav("a.wav", kShortFrames)});
    Frame().CommandAction(shell::ID_FILE_OPEN)->trigger();
    Pump();
    // No request was recorded, so the dialog was not even shown, as opposed to shown and then
    // ignored.
    EXPECT_TRUE(m_dialogs->openRequests.empty());
    EXPECT_EQ(View().GetListCtrl().GetItemCount(), 0);
}

TEST_F(FrameTest, FileOpenListsFilesInOrderAndLoadsTheFirst)
{
    const auto paths = OpenThree();
    // The three files come from one dialog with multiple selection, not from three dialogs.
    ASSERT_EQ(m_dialogs->openRequests.size(), 1u);
    const std::vector<platform::FileFilter>& filters = m_dialogs->openRequests[0].filters;
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "音声ファイル");
    EXPECT_EQ(filters[0].patterns,
        (std::vector<std::string> {"*.wav", "*.flac", "*.ogg", "*.opus", "*.mp3", "*.cue"}));
    EXPECT_EQ(filters[1].name, "wavﾌｧｲﾙ");
    EXPECT_EQ(filters[1].patterns, std::vector<std::string> {"*.wav"});
    EXPECT_TRUE(m_dialogs->openRequests[0].multiSelect);

    CSoundListCtrl& list = View().GetListCtrl();
    ASSERT_EQ(list.GetItemCount(), 3);
    const char* titles[] = {"one.wav", "two.wav", "three.wav"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list.Rows().Title(row), titles[row]);
        EXPECT_EQ(list.Rows().FileName(row), titles[row]);
        EXPECT_EQ(list.Rows().Path(row), paths[static_cast<std::size_t>(row)]);
    }
    // The selected row, the current item and the open file have to agree after opening. The data
    // length below, 6615 * 4 = 26460 bytes, is that of the first file and of neither other.
    EXPECT_EQ(list.GetFirstSelected(), 0);
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    EXPECT_EQ(Frame().m_itemCount.load(), 3);
    EXPECT_TRUE(Frame().m_player->IsOpen());
    EXPECT_EQ(Frame().m_player->m_dataLength.load(), kShortFrames * kBytesPerFrame);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(m_output.Device(), nullptr) << "opening must not start playback";
}

// A chosen file that is no WAV file is listed all the same; opening it fails without a message box,
// and stderr names the file.
TEST_F(FrameTest, AFileThatIsNoWaveIsListedAndToldOnStderr)
{
    const std::string text = m_dir.File("notes.wav");
    // A hundred letters under a .wav name: the name passes the dialog's filter, but the contents
    // have no wave header.
    ASSERT_TRUE(test::WriteFile(text, std::vector<std::uint8_t>(100, 'x')));
    ::testing::internal::CaptureStderr();
    OpenFiles({text});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"" + text + "\" could not be opened"), std::string::npos) << said;
    EXPECT_EQ(View().GetListCtrl().Rows().Path(0), text);
    EXPECT_FALSE(Frame().m_player->IsOpen());
    EXPECT_TRUE(m_dialogs->messages.empty());
}

TEST_F(FrameTest, FileOpenReplacesTheListAndCancelChangesNothing)
{
    OpenThree();
    // 300 frames more than the base length, which none of the three files before it has, so the
    // data length at the end proves which file is open.
    const std::string single = MakeWav("single.wav", kShortFrames + 300);
    OpenFiles({single});
    CSoundListCtrl& list = View().GetListCtrl();
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(View().GetItemPath(0), single);

    // No answer queued: the dialog is cancelled.
    Frame().CommandAction(shell::ID_FILE_OPEN)->trigger();
    Pump();
    // Two openings and the cancelled one. The third request shows that the dialog did appear, so
    // the unchanged list is the result of cancelling.
    EXPECT_EQ(m_dialogs->openRequests.size(), 3u);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(View().GetItemPath(0), single);
    // Cancelling leaves the player's open file alone as well as the list: (6615 + 300) * 4 = 27660
    // bytes.
    EXPECT_EQ(Frame().m_player->m_dataLength.load(), (kShortFrames + 300) * kBytesPerFrame);
}

TEST_F(FrameTest, RowsOfOneFormatPlayBackToBackAnotherStartsAFreshDeviceAndTheListStopsAfterTheLast)
{
    test::WavLayout mono = m_layout;
    // One channel instead of two is enough to make the third row a different format, which the
    // device opened for the stereo rows can't take over.
    mono.channels = 1;
    const std::string monoPath = m_dir.File("mono.wav");
    ASSERT_TRUE(test::WriteWavFile(monoPath, mono, test::PatternSamples(mono, kShortFrames)));
    OpenFiles({MakeWav("one.wav", kShortFrames), MakeWav("two.wav", kShortFrames + 100), monoPath});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_NE(m_output.Device(), nullptr);

    // Starts with the row playing now; the loop adds a row when the current item changes, so the
    // list ends up as the order of play.
    std::vector<int> rowsPlayed {Frame().m_currentItem.load()};
    std::vector<std::vector<std::uint8_t>> heard; // per device
    std::size_t opens = 0; // a new device may take the address of the closed one
    // The limit of 100 buffers turns a list that never stops into a failed check instead of a
    // hanging test.
    for (int i = 0; i < 100 && Frame().GetPlayerState() == PlayerState::Playing; ++i) {
        test::FakeWaveDevice* device = m_output.Device();
        // Counting opens, not comparing device pointers, decides when a new recording begins.
        if (m_output.Backend().Opens() != opens) {
            opens = m_output.Backend().Opens();
            heard.emplace_back();
        }
        ASSERT_NE(device, nullptr);
        // Read before the frame handles the notices: the last end closes the device.
        ASSERT_TRUE(device->Complete());
        // Played returns everything the device has played since it was opened, so the newest copy
        // replaces the one before; appending would repeat the sound.
        heard.back() = device->Played();
        Pump();
        const int row = Frame().m_currentItem.load();
        if (row != rowsPlayed.back()) {
            rowsPlayed.push_back(row);
            EXPECT_EQ(View().GetListCtrl().GetFirstSelected(), row);
        }
    }
    // The closing 0 is the return to the first row after the last has ended. It is selected and
    // loaded but not played, as the two device opens below confirm.
    EXPECT_EQ(rowsPlayed, (std::vector<int> {0, 1, 2, 0}));
    // The first two rows on one device, with nothing between them; the mono row on its own.
    ASSERT_EQ(heard.size(), 2u);
    // The expected sound is the two stereo files joined directly, 6615 + 6715 = 13330 frames.
    // Comparing whole vectors catches a gap, a lost tail or a repeated buffer.
    std::vector<std::uint8_t> both = SamplesOf(kShortFrames);
    const std::vector<std::uint8_t> second = SamplesOf(kShortFrames + 100);
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_TRUE(heard[0] == both);
    EXPECT_EQ(m_output.Backend().Opens(), 2u);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(View().GetListCtrl().GetFirstSelected(), 0);
    EXPECT_EQ(m_output.Device(), nullptr) << "the last end stops the output";
    // Row 0 is open again, rewound: Play starts it from its beginning.
    EXPECT_EQ(Frame().m_player->m_dataLength.load(), kShortFrames * kBytesPerFrame);
    EXPECT_EQ(Frame().m_player->m_position.load(), 0u);
}

TEST_F(FrameTest, ASingleRowStopsOnItselfRewound)
{
    // With one row the current item stays 0 throughout, so a rewind that depended on the row
    // changing would not happen here.
    OpenFiles({MakeWav("only.wav", kShortFrames)});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    PlayUntilStateChanges();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    EXPECT_EQ(Frame().m_player->m_position.load(), 0u);

    // Playing again shows that the rewound file can really be started, not just that its position
    // reads 0.
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    ASSERT_NE(m_output.Device(), nullptr);
    PlayUntilStateChanges();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
}

TEST_F(FrameTest, NewDocumentStopsTheSoundFirst)
{
    OpenThree();
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    // A buffer is played first so that the sound is truly running when the new document arrives.
    ASSERT_TRUE(CompleteBuffer());
    ASSERT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    m_app->OnFileNew(); // Ctrl+N
    Pump();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(m_output.Device(), nullptr);
    // Nothing may stay queued for the player either, or a later Play could start with sound from
    // the old document.
    EXPECT_FALSE(Frame().m_player->HasQueued());
}

TEST_F(FrameTest, StopThenPlayStartsFromTheBeginning)
{
    const std::uint32_t frames = 44100; // a second: ten buffers
    OpenFiles({MakeWav("long.wav", frames)});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    // Two of the ten buffers are played, so the position has moved and a Play without a rewind
    // would start later in the file.
    ASSERT_TRUE(CompleteBuffer());
    ASSERT_TRUE(CompleteBuffer());
    Frame().CommandAction(shell::ID_STOP)->trigger();
    Pump();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(m_output.Device(), nullptr);
    EXPECT_EQ(Frame().m_player->m_position.load(), 0u);

    Frame().CommandAction(shell::ID_PLAY)->trigger();
    test::FakeWaveDevice* device = m_output.Device();
    ASSERT_NE(device, nullptr);
    device->CompleteAll(2);
    const std::vector<std::uint8_t> heard = device->Played();
    const std::vector<std::uint8_t> source = SamplesOf(frames);
    // Guards the comparison below, which an empty recording would pass.
    ASSERT_GE(heard.size(), 1000u);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), source.begin()));
}

TEST_F(FrameTest, PauseThenPlayContinuesWithoutAGap)
{
    const std::uint32_t frames = 44100;
    OpenFiles({MakeWav("long.wav", frames)});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    // The pointer is kept to check after the pause that the very same device goes on.
    test::FakeWaveDevice* device = m_output.Device();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(CompleteBuffer());
    ASSERT_TRUE(CompleteBuffer());

    Frame().CommandAction(shell::ID_PAUSE)->trigger();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Paused);
    EXPECT_TRUE(device->Paused());
    EXPECT_FALSE(device->Complete()) << "a paused device plays nothing";

    Frame().CommandAction(shell::ID_PLAY)->trigger();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    // The pointer alone would not prove this, since a new device can get the address of a closed
    // one; the count of opens settles it.
    ASSERT_EQ(m_output.Device(), device) << "the halted device is resumed, not opened again";
    EXPECT_EQ(m_output.Backend().Opens(), 1u);

    // What was queued at the pause is heard after it: eight buffers in, the device has played
    // the first eight tenths of the file exactly, with nothing skipped or repeated.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(CompleteBuffer());
    const std::vector<std::uint8_t> heard = device->Played();
    const std::vector<std::uint8_t> source = SamplesOf(frames);
    // Two buffers before the pause and six after it: 8 * 4410 * 4 = 141120 of the file's 176400
    // bytes. An exact size shows that the pause neither lost nor added a buffer.
    ASSERT_EQ(heard.size(), 8u * 4410u * kBytesPerFrame);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), source.begin()));
}

TEST_F(FrameTest, PauseIsIgnoredOutsidePlayingAndPaused)
{
    OpenFiles({MakeWav("a.wav", kShortFrames)});
    // The handler is called directly because the Pause command is disabled while stopped, and
    // triggering it would not reach the handler's own check.
    Frame().OnPause();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(m_output.Device(), nullptr);
}

TEST_F(FrameTest, BuffersReturnedAfterPauseOrStopChangeNothing)
{
    OpenFiles({MakeWav("long.wav", 44100)});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    std::vector<std::uint8_t> loud = LoudBytes(kBufferBytes);
    DeliverBuffer(loud);
    // Something must be drawn first, or the later checks for an unchanged or cleared display would
    // prove nothing.
    ASSERT_TRUE(AnyPixelSet());

    Frame().CommandAction(shell::ID_PAUSE)->trigger();
    // copy() makes a picture with its own pixels, so later drawing can't change what it is
    // compared with.
    const QImage before = View().Composite().copy();
    std::vector<std::uint8_t> other = LoudBytes(kBufferBytes);
    // Reversing the bytes gives a buffer unlike the first, so handling it would change both the
    // picture and the newest sample.
    std::reverse(other.begin(), other.end());
    DeliverBuffer(other);
    EXPECT_EQ(View().Composite(), before);
    // The newest frame is still the last of the first buffer, index 17640 / 4 - 1 = 4409, so the
    // late buffer did not enter the feed either.
    EXPECT_EQ(NewestLeft(0), SampleOf(loud, loud.size() / kBytesPerFrame - 1));

    Frame().CommandAction(shell::ID_STOP)->trigger();
    EXPECT_FALSE(AnyPixelSet()) << "entering Stopped clears the images";
    // A buffer that comes back after the stop must not draw on the cleared display, where nothing
    // would wipe it off again.
    DeliverBuffer(other);
    EXPECT_FALSE(AnyPixelSet());
}

TEST_F(FrameTest, AShortReturnedBufferAddsItsFramesToTheFeed)
{
    OpenFiles({MakeWav("a.wav", kShortFrames)});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    // Exactly 100 bytes allocated: a read past them shows under the address sanitizer.
    std::vector<std::uint8_t> shortBuffer = LoudBytes(100);
    DeliverBuffer(shortBuffer);
    // 100 bytes hold 25 frames, numbered 0 to 24. The newest, age 0, is frame 24; age 24 is frame
    // 0, and age 25 lies before the buffer.
    EXPECT_EQ(NewestLeft(0), SampleOf(shortBuffer, 24));
    EXPECT_EQ(NewestLeft(24), SampleOf(shortBuffer, 0));
    EXPECT_EQ(NewestLeft(25), 0.0) << "silence before the first buffer";

    // A header without data analyses the previous feed again.
    platform::WAVEHDR empty;
    Frame().SendMessage(platform::MM_WOM_DONE, 0, reinterpret_cast<platform::LParam>(&empty));
    EXPECT_EQ(NewestLeft(0), SampleOf(shortBuffer, 24));
}

TEST_F(FrameTest, EnteringStoppedClearsTheDisplay)
{
    OpenFiles({MakeWav("a.wav", 44100)});
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    std::vector<std::uint8_t> loud = LoudBytes(kBufferBytes);
    DeliverBuffer(loud);
    ASSERT_TRUE(AnyPixelSet());
    // Sets the state directly, without the Stop command, so the clearing must come from entering
    // the state itself and works however playback ends.
    Frame().SetPlayerState(PlayerState::Stopped);
    EXPECT_FALSE(AnyPixelSet());
}

TEST(FrameTimeText, CountsMinutesPastTheHourAndPadsEachField)
{
    // Minutes are not wrapped into hours: 4503200 ms are 75 minutes, 3 seconds and 200 ms. The
    // last case is the largest 32-bit value and shows that the minutes field grows past two
    // digits.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "00:00:000"},
        {59999, "00:59:999"},
        {3599999, "59:59:999"},
        {3600000, "60:00:000"},
        {4503200, "75:03:200"},
        {7200000, "120:00:000"},
        {4294967295u, "71582:47:295"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(CMainFrame::FormatTime(ms), text) << ms;
}

TEST_F(FrameTest, TimeTextsFollowThePlayer)
{
    // 110250 frames at 44.1 kHz are exactly 2.5 s, which gives the 500 in the milliseconds field.
    OpenFiles({MakeWav("a.wav", 44100 * 2 + 22050)});
    EXPECT_EQ(Frame().GetPositionText(), "00:00:000");
    EXPECT_EQ(Frame().GetLengthText(), "00:02:500");
}

TEST_F(FrameTest, ProgressMessagesMoveTheBarWithinItsRange)
{
    CRecoderStatusBar* bar = Frame().GetStatusBar();
    Frame().SendMessage(platform::UM_SET_PROGRESS, 250, 0);
    EXPECT_EQ(bar->GetPos(), 250);
    // Posted, unlike the first message, so it takes effect during Pump. The value lies far beyond
    // the bar's range and ends up at its upper limit, 400.
    Frame().PostMessage(platform::UM_SET_PROGRESS, 1'000'000, 0);
    Pump();
    EXPECT_EQ(bar->GetPos(), 400);
}

TEST_F(FrameTest, EndNoticeAfterStopDoesNotRestartTheList)
{
    OpenThree();
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    // The end of the source is posted just before the user stops.
    Frame().PostMessage(platform::UM_SOURCE_END, 0, 0);
    // Stop runs while the end notice still waits in the queue. Pump then delivers the notice to a
    // stopped player, where it must neither move to the next row nor open a device.
    Frame().CommandAction(shell::ID_STOP)->trigger();
    Pump();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    EXPECT_EQ(m_output.Device(), nullptr);
}

// The first row ends, and before its end is handled the user starts the second: the end belongs
// to the first row's playback and moves nothing.
TEST_F(FrameTest, AnEndPostedBeforeAnotherRowStartsLeavesThatRowPlaying)
{
    OpenThree();
    // PlayRow starts a given row directly, which lets the test switch rows without pumping the
    // queue in between.
    Frame().PlayRow(0);
    ASSERT_NE(m_output.Device(), nullptr);
    m_output.Device()->CompleteAll(); // the engine posts the end; nothing handles it yet
    // The second row starts with the first row's end still queued. The state is Playing again when
    // that notice arrives, so a check of the state alone could not tell it from a fresh end;
    // taking it for one would skip to row 2.
    Frame().PlayRow(1);
    Pump();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_EQ(Frame().m_currentItem.load(), 1);
    EXPECT_EQ(View().GetListCtrl().GetFirstSelected(), 1);

    // Its own end still moves the list on.
    for (int i = 0; i < 10 && Frame().m_currentItem.load() == 1; ++i)
        ASSERT_TRUE(CompleteBuffer());
    // Shows that ignoring the stale end has not made the frame deaf to later ones. The loop's
    // limit of ten buffers is ample for a row of 6715 frames, which fills two.
    EXPECT_EQ(Frame().m_currentItem.load(), 2);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
}

} // namespace
