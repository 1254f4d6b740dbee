// CD tracks through the engine: played on the wav output, and saved as WAV files.
#include <gtest/gtest.h>

#include <cstring>

#include "cdaudio/CDDAFile.h"
#include "platform/cdrom/DriveTable.h"
#include "platform/waveout/BackendChoice.h"
#include "platform/waveout/WaveOutBackend.h"
#include "tests/support/QueueOwner.h"
#include "tests/support/WavWriter.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

using discmaker::DiscSpec;
using discmaker::FileFormat;

// The plain layout: 12 bytes of RIFF header, 24 of fmt chunk and 8 of data chunk header, with the
// samples from byte 44 on. The fixed offsets 4, 24, 28 and 40 read below hold only for this
// layout.
constexpr std::size_t kWavHeader = 44;

// Reads at .. at + 3 without a bounds check, so callers assert the file's size first. The top byte
// is widened before its shift because a byte promotes to int, where a value of 128 or more shifted
// by 24 would reach the sign bit.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16)
        | std::uint32_t {b[at + 3]} << 24;
}

// The drive table outlives a single test, so it is reset on both sides of each one. The tests rely
// on that: they name the first image they attach as D:.
class CdPlayback : public testing::Test {
protected:
    void SetUp() override { platform::ResetDriveTable(false); }
    void TearDown() override { platform::ResetDriveTable(true); }

    // Returns void because ASSERT_TRUE leaves its function with a plain return; a failure ends
    // this helper, not the test that called it.
    void Attach(const DiscSpec& disc, const std::string& name)
    {
        std::string error;
        const std::string cue = discmaker::WriteDisc(disc, m_dir.Path(), name, error);
        ASSERT_TRUE(platform::AttachImage(cue)) << error;
    }

    test::TempDir m_dir;
};

// 21 sectors are three whole buffers of 7 sectors: what is heard is the track and nothing else.
TEST_F(CdPlayback, PlayedTrackIsRecordedSectorForSector)
{
    DiscSpec disc = discmaker::AudioDisc({});
    disc.tracks.resize(2);
    disc.tracks[0].sectors = 10;
    disc.tracks[1].sectors = 21;
    Attach(disc, "play");
    const std::string recording = m_dir.File("heard.wav");
    {
        // The backend is shared by the whole program, so the one replaced is kept and put back
        // once the player has stopped.
        const auto previous = platform::InstallWaveOutBackend(platform::MakeWavFileWaveOut(recording));
        test::QueueOwner owner;
        cdaudio::CDDAFile player(&owner);
        ASSERT_TRUE(player.Open("D:\\Track02.cdda"));
        ASSERT_TRUE(player.Start(player.m_sourceFormat, 100));
        // 7 sectors are 16464 bytes, so the track's 49392 bytes fill exactly three buffers.
        EXPECT_EQ(player.m_buffers[0].size(), 7u * 2352);
        ASSERT_TRUE(owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(10)));
        player.Stop();
        platform::InstallWaveOutBackend(previous);
    }
    const std::vector<std::uint8_t> heard = test::ReadFile(recording);
    ASSERT_GE(heard.size(), kWavHeader);
    EXPECT_EQ(Le32(heard, 24), 44100u);
    const std::vector<std::uint8_t> samples(heard.begin() + kWavHeader, heard.end());
    // Tracks are numbered from 1 here, so track 2 is disc.tracks[1]. Comparing inside EXPECT_TRUE
    // makes a failure print the size instead of the bytes.
    EXPECT_TRUE(samples == discmaker::TrackPcm(disc, 2)) << samples.size() << " bytes heard";
}

// A track of the same disc follows the one playing on the same device, the drive reading on into
// it; what cannot be read on from there is not queued.
TEST_F(CdPlayback, ATrackOfTheSameDiscFollowsWithoutAGap)
{
    DiscSpec disc = discmaker::WithDataSession(discmaker::AudioDisc({}), 30);
    // Three audio tracks make the data session's track number 4, the one refused below.
    disc.tracks.resize(3);
    disc.tracks[0].sectors = 10;
    disc.tracks[1].sectors = 21;
    disc.tracks[2].sectors = 12;
    Attach(disc, "gapless");
    // Real samples in a real file, so that a refusal is not simply due to a missing file.
    ASSERT_TRUE(test::WriteWavFile(m_dir.File("plain.wav"), {}, discmaker::TrackPcm(disc, 1)));
    const std::string recording = m_dir.File("heard.wav");
    {
        const auto previous = platform::InstallWaveOutBackend(platform::MakeWavFileWaveOut(recording));
        test::QueueOwner owner;
        cdaudio::CDDAFile player(&owner);
        EXPECT_FALSE(player.QueueNext("D:\\Track02.cdda")) << "nothing plays yet";
        ASSERT_TRUE(player.Open("D:\\Track02.cdda"));
        // The data track, a track the disc does not have, a file.
        for (const std::string& refused :
            {std::string("D:\\Track04.cdda"), std::string("D:\\Track09.cdda"), m_dir.File("plain.wav")}) {
            EXPECT_FALSE(player.QueueNext(refused)) << refused;
            EXPECT_FALSE(player.HasQueued()) << refused;
        }
        // Queued before Start, so the result does not hang on a call arriving in time during a
        // track of 21 / 75 s = 280 ms.
        ASSERT_TRUE(player.QueueNext("D:\\Track03.cdda"));
        EXPECT_TRUE(player.HasQueued());
        ASSERT_TRUE(player.Start(player.m_sourceFormat, 100));
        // Two end messages are expected: the first, marked by its wparam, reports the change to
        // the queued track, the second the end of that track.
        const auto change = owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(10));
        ASSERT_TRUE(change);
        EXPECT_EQ(change->wparam, CWaveOut::kNextSourcePlays);
        // At 75 sectors a second 12 sectors last 160 ms; the first track would give 280.
        EXPECT_EQ(player.GetLengthMs(), 12u * 1000 / 75) << "the length is the next track's";
        ASSERT_TRUE(owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(10)));
        player.Stop();
        platform::InstallWaveOutBackend(previous);
    }
    const std::vector<std::uint8_t> heard = test::ReadFile(recording);
    ASSERT_GE(heard.size(), kWavHeader);
    // 21 + 12 sectors, 77616 bytes, joined directly: a single sample lost or inserted at the
    // change fails the comparison. As 33 is no multiple of 7, padding after the last sector would
    // show too.
    std::vector<std::uint8_t> both = discmaker::TrackPcm(disc, 2);
    const std::vector<std::uint8_t> third = discmaker::TrackPcm(disc, 3);
    both.insert(both.end(), third.begin(), third.end());
    EXPECT_TRUE(std::vector<std::uint8_t>(heard.begin() + kWavHeader, heard.end()) == both);
}

// Every audio track saved as WAV holds exactly the image's sectors of that track.
TEST_F(CdPlayback, SaveAsCopiesEveryTrackBitForBit)
{
    struct Case {
        const char* name;
        FileFormat format;
        bool filePerTrack;
    };
    const Case cases[] = {{"binary", FileFormat::Binary, false}, {"motorola", FileFormat::Motorola, false},
        {"wave", FileFormat::Wave, true}};
    // The images stay attached from case to case, so each new one takes the next letter: D, E,
    // then F.
    char letter = 'D';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscSpec disc = discmaker::AudioDisc({1.0, 0.4, 0.5, 0.3});
        disc.format = c.format;
        disc.filePerTrack = c.filePerTrack;
        // Unequal gaps around the tracks, so that an offset which leaves one out or counts it
        // twice yields other sectors than those expected.
        disc.tracks[1].index0Sectors = 13;
        disc.tracks[2].pregapSectors = 9;
        disc.tracks[2].postgapSectors = 4;
        disc.tracks[3].index0Sectors = 30;
        disc = discmaker::WithDataSession(disc, 20);
        Attach(disc, c.name);

        test::QueueOwner owner;
        // One player opens all the tracks in turn, so each Open must also replace the track before
        // it.
        cdaudio::CDDAFile player(&owner);
        for (int track = 1; track <= 4; ++track) {
            char path[32];
            std::snprintf(path, sizeof path, "%c:\\Track%02d.cdda", letter, track);
            ASSERT_TRUE(player.Open(path)) << path;
            const std::string out = m_dir.File(std::string(c.name) + "-" + std::to_string(track) + ".wav");
            ASSERT_TRUE(player.SaveAs(out));
            const std::vector<std::uint8_t> wav = test::ReadFile(out);
            const std::vector<std::uint8_t> expected = discmaker::TrackPcm(disc, track);
            // Stops the test on a wrong size, since the header reads and the std::equal below take
            // the file to be this long.
            ASSERT_EQ(wav.size(), kWavHeader + expected.size()) << "track " << track;
            EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
            // The RIFF size leaves out its own tag and size field, 8 bytes.
            EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
            EXPECT_EQ(Le32(wav, 24), 44100u);
            // Bytes per second: 44100 frames of 2 channels with 2 bytes each.
            EXPECT_EQ(Le32(wav, 28), 176400u);
            EXPECT_EQ(Le32(wav, 40), expected.size());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), wav.begin() + kWavHeader))
                << "track " << track;
        }
        char data[32];
        std::snprintf(data, sizeof data, "%c:\\Track05.cdda", letter);
        EXPECT_FALSE(player.Open(data)) << "the data session's track";
        ++letter;
    }
}

} // namespace
