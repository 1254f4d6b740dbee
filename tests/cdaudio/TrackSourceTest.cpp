// The track source: which paths open which track, and what an open track reads and measures.
#include <gtest/gtest.h>

#include <cstring>

#include "cdaudio/CDDAFile.h"
#include "platform/cdrom/DriveTable.h"
#include "tests/cdaudio/FakeCdDevice.h"
#include "tests/support/FakeWaveOut.h"
#include "tests/support/QueueOwner.h"
#include "tests/support/WavWriter.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

// D: six audio tracks of 15, 16, ... 20 sectors; E: a data track, then two audio tracks.
class TrackSource : public testing::Test {
protected:
    // The order of attaching gives the letters: the audio disc becomes D and the mixed one E.
    void SetUp() override
    {
        platform::ResetDriveTable(false);
        m_audio = discmaker::AudioDisc({});
        // Every track has its own length, so the sector count alone tells which one was opened:
        // track 5 has 19 sectors.
        for (std::uint32_t t = 0; t < 6; ++t) {
            m_audio.tracks.push_back({});
            m_audio.tracks.back().sectors = 15 + t;
        }
        // 0.2 seconds at 75 sectors a second makes 15 sectors for each track.
        discmaker::DiscSpec mixed = discmaker::AudioDisc({0.2, 0.2, 0.2});
        mixed.tracks[0].data = true;
        Attach(m_audio, "audio");
        Attach(mixed, "mixed");
    }
    void TearDown() override { platform::ResetDriveTable(true); }

    // Returns void because the fatal ASSERT macros need that.
    void Attach(const discmaker::DiscSpec& disc, const std::string& name)
    {
        std::string error;
        const std::string cue = discmaker::WriteDisc(disc, m_dir.Path(), name, error);
        ASSERT_TRUE(platform::AttachImage(cue)) << error;
    }

    // A ".cda" track file whose fmt chunk holds `fmtBytes` bytes.
    std::string CdaFile(const std::string& name, std::uint32_t fmtBytes)
    {
        // The four zeros are the RIFF size, filled in once the whole length is known.
        std::vector<std::uint8_t> bytes
            = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'C', 'D', 'D', 'A', 'f', 'm', 't', ' '};
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(fmtBytes >> (8 * i)));
        }
        // The body is filled with ones and padded to an even length, as RIFF chunks are: 23 bytes
        // take up 24. Since it holds no real track number, a file that opens must get its track
        // from its name.
        bytes.resize(bytes.size() + fmtBytes + fmtBytes % 2, 1);
        // The RIFF size leaves out its own first 8 bytes: with a 24-byte fmt chunk the file has 44
        // bytes and the field says 36.
        const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size() - 8);
        for (int i = 0; i < 4; ++i) {
            bytes[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
        }
        const std::string path = m_dir.File(name);
        test::WriteFile(path, bytes);
        return path;
    }

    test::TempDir m_dir;
    discmaker::DiscSpec m_audio;
};

TEST_F(TrackSource, PathsChooseDriveAndTrack)
{
    struct Case {
        std::string path;
        bool opens;
        // The letter as the path spells it, so "d:" stays lower case; for a path on no CD-ROM
        // drive, the first drive's letter.
        char drive;
        int track;
    };
    // A name without a number means track 1, while a number that was read but is not on the disc
    // (0, 7, 100, -1) opens nothing.
    const Case cases[] = {
        {"D:\\Track05.cdda", true, 'D', 5},
        {"d:\\track3.CDDA", true, 'd', 3},
        {"D:\\Track 4.cdda", true, 'D', 4}, // read as "%d" reads it
        {"D:\\song.cdda", true, 'D', 1},
        {"D:\\TrackXY.cdda", true, 'D', 1},
        {"C:\\Track02.cdda", true, 'D', 2}, // not a CD-ROM drive: the first one
        {"E:\\Track02.cdda", true, 'E', 2},
        {"D:\\Track06.cdda", true, 'D', 6},
        {"D:\\Track07.cdda", false, 'D', 0}, // the disc has six
        {"D:\\Track00.cdda", false, 'D', 0},
        {"D:\\Track100.cdda", false, 'D', 0},
        {"D:\\Track-1.cdda", false, 'D', 0},
        {"E:\\Track01.cdda", false, 'E', 0}, // a data track
        {CdaFile("Track04.cda", 24), true, 'D', 4},
        {CdaFile("Track03.CDA", 30), true, 'D', 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new owner and player for each row, so that no drive table or progress message carries
        // over from the row before.
        test::QueueOwner owner;
        cdaudio::CDDAFile player(&owner);
        ASSERT_EQ(player.Open(c.path), c.opens);
        EXPECT_TRUE(player.IsDeviceOpen()) << "the drive stays open either way";
        EXPECT_EQ(player.m_driveLetter, c.drive);
        if (!c.opens) {
            // A failed open must leave no format and no length behind that could pass for a
            // playable track.
            EXPECT_EQ(player.m_sourceFormat.cbSize, 0);
            EXPECT_EQ(player.m_sectorCount, 0u);
            continue;
        }
        // The player's table is indexed by track number itself, unlike the disc description below,
        // which starts at 0 for track 1.
        const cdaudio::CDTrackEntry& track = player.m_tracks[static_cast<std::size_t>(c.track)];
        // Table addresses count the two seconds (150 sectors) before the program area, read
        // addresses do not: a track starting at 150 is read from sector 0.
        EXPECT_EQ(player.m_firstSector, track.start - 150);
        EXPECT_EQ(player.m_endSector, track.end - 150);
        // `end` is exclusive and a raw audio sector has 2352 bytes, so track 5 gives 19 * 2352 =
        // 44688.
        const std::uint32_t bytes = (track.end - track.start) * 2352;
        EXPECT_EQ(player.m_dataLength, bytes);
        EXPECT_EQ(player.m_bytesToEnd, bytes);
        const platform::WAVEFORMATEX cd {1, 2, 44100, 176400, 4, 16, 18};
        EXPECT_EQ(std::memcmp(&player.m_sourceFormat, &cd, sizeof cd), 0);
        // Opening a track announces its length in bytes with position 0.
        const auto progress = owner.WaitFor(platform::UM_SET_PROGRESS, std::chrono::milliseconds(100));
        ASSERT_TRUE(progress);
        EXPECT_EQ(progress->wparam, bytes);
        EXPECT_EQ(progress->lparam, 0);
        // m_audio describes the disc in D only.
        if (c.drive == 'D') {
            EXPECT_EQ(player.m_sectorCount, m_audio.tracks[static_cast<std::size_t>(c.track - 1)].sectors);
        }
    }
}

// Unlike a path naming a track the disc lacks, an empty one does not even open a drive.
TEST_F(TrackSource, AnEmptyPathOpensNoTrack)
{
    test::QueueOwner owner;
    cdaudio::CDDAFile player(&owner);
    EXPECT_FALSE(player.Open(""));
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.IsDeviceOpen());
    EXPECT_FALSE(owner.WaitFor(platform::UM_SET_PROGRESS, std::chrono::milliseconds(0)));
}

TEST_F(TrackSource, CdaFileThatFailsTheCheckIsNoTrack)
{
    cdaudio::CDDAFile player(nullptr);
    // Keeps the complaints these two opens may print out of the test's output.
    testing::internal::CaptureStderr();
    // One byte less than the 24 that open in the path test.
    EXPECT_FALSE(player.Open(CdaFile("Track02.cda", 23)));
    EXPECT_FALSE(player.Open(m_dir.File("Track02.cda-missing.cda")));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(player.IsDeviceOpen());
    EXPECT_FALSE(player.IsOpen());
}

TEST_F(TrackSource, SameDriveKeepsItsTableAnotherDriveIsReadAgain)
{
    cdaudio::CDDAFile player(nullptr);
    ASSERT_TRUE(player.Open("D:\\Track01.cdda"));
    // A table read again would undo this.
    player.m_tracks[2].end = player.m_tracks[2].start + 5;
    // Gives the 5 sectors planted above rather than the disc's 16, so the table was kept.
    ASSERT_TRUE(player.Open("D:\\Track02.cdda"));
    EXPECT_EQ(player.m_sectorCount, 5u);
    ASSERT_TRUE(player.Open("E:\\Track03.cdda"));
    EXPECT_EQ(player.m_driveLetter, 'E');
    EXPECT_EQ(player.m_trackCount, 3);
    // The planted end is gone: these are the 15 sectors of E's own second track.
    EXPECT_EQ(player.m_tracks[2].end - player.m_tracks[2].start, 15u);
    EXPECT_TRUE(player.m_tracks[1].IsData());
}

TEST_F(TrackSource, WaveFileClosesTheDrive)
{
    cdaudio::CDDAFile player(nullptr);
    ASSERT_TRUE(player.Open("D:\\Track01.cdda"));
    EXPECT_EQ(player.GetBufferGranularity(), 2352u);
    const std::string wav = m_dir.File("a.wav");
    // 176400 bytes are one second of 16-bit stereo at 44100 Hz, hence the length of 1000 ms below.
    ASSERT_TRUE(test::WriteWavFile(wav, {}, std::vector<std::uint8_t>(176400)));
    ASSERT_TRUE(player.Open(wav));
    EXPECT_FALSE(player.IsDeviceOpen());
    EXPECT_TRUE(player.IsOpen());
    EXPECT_EQ(player.GetBufferGranularity(), 0u);
    // A third of a second, the same as 25 CD sectors.
    EXPECT_EQ(player.GetCopyBlockSize(), 58800u);
    EXPECT_EQ(player.GetLengthMs(), 1000u);
    std::vector<std::uint8_t> buffer(100);
    std::uint64_t position = 0;
    EXPECT_EQ(player.ReadAt(buffer.data(), 100, &position), 100u);
    // Positions count sample frames of 4 bytes, so 100 bytes advance by 25.
    EXPECT_EQ(position, 25u);
}

TEST(TrackRead, ReadAtStartsAtTheSectorHoldingThePosition)
{
    cdaudio::CDDAFile player(nullptr);
    auto log = std::make_shared<cdtest::DriveLog>();
    // The device and the track's range are set by hand, so neither a path nor a drive table plays
    // a part.
    player.m_hDevice = std::make_unique<cdtest::FakeCdDevice>(log, cdtest::TocBuilder().Bytes());
    player.m_sourceFormat = {1, 2, 44100, 176400, 4, 16, 18};
    player.m_firstSector = 500;
    player.m_endSector = 600;
    player.m_sectorCount = 100;
    std::vector<std::uint8_t> buffer(2 * 2352);
    // Sample 1000 lies in the track's second sector (588 to 1175), so the read starts at 501. The
    // position still moves on by what was read, 2 * 588 = 1176, from 1000 to 2176, and is not
    // rounded to a sector.
    std::uint64_t position = 1000;
    EXPECT_EQ(player.ReadAt(buffer.data(), 2 * 2352, &position), 4704u);
    EXPECT_EQ(position, 2176u);
    ASSERT_EQ(log->reads.size(), 1u);
    EXPECT_EQ(log->reads[0], std::make_pair(501u, 2u));

    position = 100 * 588; // the end of the track
    // At the end nothing is read and the position stays where it was.
    EXPECT_EQ(player.ReadAt(buffer.data(), 2 * 2352, &position), 0u);
    EXPECT_EQ(position, 100u * 588);
}

TEST(TrackRead, LengthIsTheSectorCountInMilliseconds)
{
    struct Case {
        std::uint32_t sectors;
        std::uint32_t ms;
    };
    // Milliseconds are sectors * 1000 / 75 rounded down: 74 gives 986.67, so 986. The last row is
    // 74 minutes, where the byte length times 1000 would no longer fit in 32 bits.
    const Case cases[] = {{1, 13}, {74, 986}, {75, 1000}, {4500, 60000}, {4501, 60013}, {333000, 4440000}};
    for (const Case& c : cases) {
        cdaudio::CDDAFile player(nullptr);
        player.m_sectorCount = c.sectors;
        EXPECT_EQ(player.GetLengthMs(), c.ms) << c.sectors;
    }
    cdaudio::CDDAFile closed(nullptr);
    EXPECT_EQ(closed.GetLengthMs(), 0u);
}

} // namespace
