// Drive access: finding the drive, the table of contents, the audio range and raw reads.
#include <gtest/gtest.h>

#include <map>

#include "cdaudio/CDDAFile.h"
#include "platform/cdrom/DriveTable.h"
#include "tests/cdaudio/FakeCdDevice.h"
#include "tests/support/FakeWaveOut.h"
#include "tests/support/WavWriter.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

using cdtest::DriveLog;
using cdtest::FakeCdDevice;
using cdtest::TocBuilder;

// D: and E: hold disc images; no other letter is a CD-ROM drive.
class TwoDrives : public testing::Test {
protected:
    // Letters follow the order of attaching: the first image becomes D:, the second E:. A failed
    // ASSERT here makes GoogleTest skip the test body, so no test runs with half the drives.
    void SetUp() override
    {
        platform::ResetDriveTable(false);
        for (const char* name : {"d", "e"}) {
            std::string error;
            const std::string cue
                = discmaker::WriteDisc(discmaker::AudioDisc({0.2, 0.2}), m_dir.Path(), name, error);
            ASSERT_TRUE(platform::AttachImage(cue)) << error;
        }
    }
    void TearDown() override { platform::ResetDriveTable(true); }

    // Destroyed with the fixture, after TearDown has reset the table, so the image files exist for
    // as long as the drives may read them.
    test::TempDir m_dir;
};

TEST_F(TwoDrives, FindCDDriveFollowsTheLetterRules)
{
    struct Case {
        const char* path;
        // Where the upward scan begins when the path names no CD-ROM drive. A path that does name
        // one wins over it.
        char start;
        char expected;
    };
    // A drive is named by letter, colon and backslash; "E:" and "E:/Track01.cdda" fall back to the
    // scan and give D from C. The scan includes its start letter and keeps its case: from 'E' it
    // finds E, from 'F' nothing, and from 'e' it returns 'e'.
    const Case cases[] = {
        {"E:\\Track01.cdda", 'C', 'E'}, {"e:\\Track01.cdda", 'C', 'e'}, // the case in which it was written
        {"C:\\Track01.cdda", 'C', 'D'}, // not a CD-ROM drive: the first from C
        {"Q:\\x", 'C', 'D'}, {"E:", 'C', 'D'}, // a letter and a colon name no drive
        {"E:/Track01.cdda", 'C', 'D'}, {"", 'C', 'D'}, {"", 'E', 'E'}, {"", 'F', 0}, {"", 'e', 'e'},
        {"", 'f', 0}, // lower-case scans stop after 'z'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cdaudio::FindCDDrive(c.path, c.start), c.expected) << c.path << " from " << c.start;
    }
    // Drops both images, so that neither the letter in the path nor the scan can find a drive.
    platform::ResetDriveTable(false);
    EXPECT_EQ(cdaudio::FindCDDrive("D:\\Track01.cdda", 'C'), 0) << "no CD-ROM drive at all";
    cdaudio::CDDAFile player(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(player.OpenDrive('D'));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no CD-ROM drive"), std::string::npos);
}

TEST_F(TwoDrives, OpenDeviceFreesTheTrayAndKeepsTheOldDeviceOnFailure)
{
    cdaudio::CDDAFile player(nullptr);
    EXPECT_EQ(player.m_driveLetter, 'D');
    ASSERT_TRUE(player.OpenDevice(0));
    EXPECT_EQ(player.m_driveLetter, 'D');
    // Kept for comparing addresses; the player still owns the device.
    platform::CdDevice* first = player.m_hDevice.get();
    // Unlike OpenDrive, which turns to the first drive for an unknown letter, OpenDevice fails. It
    // must do so before giving up the open device, so the same object and letter are expected
    // afterwards.
    EXPECT_FALSE(player.OpenDevice('F'));
    EXPECT_EQ(player.m_hDevice.get(), first);
    EXPECT_EQ(player.m_driveLetter, 'D');
    ASSERT_TRUE(player.OpenDevice('E'));
    EXPECT_EQ(player.m_driveLetter, 'E');
    player.CloseDevice();
    EXPECT_FALSE(player.IsDeviceOpen());
    // A letter that names no CD-ROM drive opens the first one.
    EXPECT_TRUE(player.OpenDrive('Q'));
    EXPECT_EQ(player.m_driveLetter, 'D');
}

// A track runs from start up to, but not including, end, which is the start of the next track in
// its session or the session's lead-out.
struct TrackExpect {
    std::uint32_t start;
    std::uint32_t end;
    std::uint8_t session;
};

// One full table of contents as the drive returns it, and what ReadTOC should make of it.
struct TocCase {
    const char* name;
    std::vector<std::uint8_t> reply;
    std::uint8_t trackCount;
    std::uint8_t sessionCount;
    std::uint32_t leadOut;
    // First and last track number of the range, both included. An empty disc gives 1 and 0, a
    // range without tracks.
    std::uint32_t first; // audio range
    std::uint32_t last;
    // Keyed by track number. Tracks left out here are not compared, though the count above still
    // includes them.
    std::map<int, TrackExpect> tracks;
};

// The audio range is not simply the whole disc. Two audio sessions give 3 to 4, the tracks of the
// second; an audio session followed by a data session gives 1 to 10, the tracks of the first. A
// data track at the head of a single session stays inside the range, 1 to 3, and is told apart by
// IsDataTrack instead.
std::vector<TocCase> TocCases()
{
    std::vector<TocCase> cases;
    cases.push_back({"no descriptors", TocBuilder().Bytes(), 0, 0, 0, 1, 0, {}});
    cases.push_back({"one audio session", TocBuilder().Session(1, 1, {150, 10000, 20000}, 30000).Bytes(), 3,
        1, 30000, 1, 3, {{1, {150, 10000, 1}}, {3, {20000, 30000, 1}}}});
    cases.push_back(
        {"track 5 cuts track 4", TocBuilder().Session(1, 1, {150, 1000, 2000, 3000, 4000}, 20000).Bytes(), 5,
            1, 20000, 1, 5, {{4, {3000, 4000, 1}}, {5, {4000, 20000, 1}}}});
    {
        // Tracks 1 to 10 of audio, then a data session with track 11.
        std::vector<std::uint32_t> starts;
        for (std::uint32_t t = 0; t < 10; ++t) {
            starts.push_back(150 + t * 3000);
        }
        // The lead-out lies at 30150, where track 10 must end although track 11 starts later, at
        // 30150 + 11400 = 41550.
        const std::uint32_t leadOut1 = 150 + 10 * 3000;
        TocBuilder toc;
        toc.Session(1, 1, starts, leadOut1);
        // A descriptor in Q mode 5 that describes no track; it must change neither the track count
        // nor the bounds.
        toc.Add(1, 0xB0, leadOut1 + 11400, 0, 5);
        toc.Session(2, 11, {leadOut1 + 11400}, leadOut1 + 20000, 4);
        cases.push_back({"audio session then data session", toc.Bytes(1, 2), 11, 2, leadOut1 + 20000, 1, 10,
            {{10, {150 + 9 * 3000, leadOut1, 1}}, {11, {leadOut1 + 11400, leadOut1 + 20000, 2}}}});
    }
    cases.push_back(
        {"data track first, one session", TocBuilder().Session(1, 1, {150, 5000, 9000}, 12000, 4).Bytes(), 3,
            1, 12000, 1, 3, {{1, {150, 5000, 1}}}});
    cases.push_back({"two audio sessions",
        TocBuilder().Session(1, 1, {150, 3000}, 6000).Session(2, 3, {17400, 20000}, 25000).Bytes(1, 2), 4, 2,
        25000, 3, 4, {{2, {3000, 6000, 1}}, {3, {17400, 20000, 2}}}});
    // One track remains of six descriptors after the skipping: 0xA2 gives the lead-out, points
    // 0x00 and 100 lie outside 1 to 99, and the entries for 2 and 0xC0 come in mode 5. Track 1
    // therefore runs to 9000 and not to 4000.
    cases.push_back({"other Q modes and points are skipped",
        TocBuilder()
            .Add(1, 0xA2, 9000)
            .Add(1, 1, 150)
            .Add(1, 2, 4000, 0, 5)
            .Add(1, 0xC0, 4000, 0, 5)
            .Add(1, 0x00, 4000)
            .Add(1, 100, 4000)
            .Bytes(),
        1, 1, 9000, 1, 1, {{1, {150, 9000, 1}}}});
    // The tracks of sessions 99 and 200 are still stored and counted, giving three, but the
    // session count stays at 1 and the disc's lead-out at 9000. Track 2 has no lead-out of its own
    // session and ends where track 3 starts, at 6000.
    cases.push_back({"sessions above 98 have no place",
        TocBuilder().Add(1, 0xA2, 9000).Add(1, 1, 150).Add(99, 2, 5000).Add(200, 3, 6000).Bytes(), 3, 1, 9000,
        1, 3, {{2, {5000, 6000, 99}}}});
    {
        // A drive that repeats one descriptor 300 times cannot push the count past the table.
        TocBuilder toc;
        toc.Add(1, 0xA2, 9000);
        for (int i = 0; i < 300; ++i) {
            toc.Add(1, 1, 150);
        }
        // The count stops at 99, the highest track number, and track 1 keeps its proper bounds.
        cases.push_back({"repeated descriptors", toc.Bytes(), 99, 1, 9000, 1, 99, {{1, {150, 9000, 1}}}});
    }
    return cases;
}

TEST(FullToc, ReadsTracksSessionsAndTheAudioRange)
{
    for (const TocCase& c : TocCases()) {
        SCOPED_TRACE(c.name);
        // A new player for each case, so no entry can be left over from the table before.
        cdaudio::CDDAFile player(nullptr);
        auto log = std::make_shared<DriveLog>();
        player.m_hDevice = std::make_unique<FakeCdDevice>(log, c.reply);
        ASSERT_TRUE(player.ReadTOC());
        EXPECT_EQ(player.m_firstTrack, 1);
        EXPECT_EQ(player.m_trackCount, c.trackCount);
        EXPECT_EQ(player.m_sessionCount, c.sessionCount);
        EXPECT_EQ(player.m_leadOut, c.leadOut);
        for (const auto& [n, t] : c.tracks) {
            EXPECT_EQ(player.m_tracks[n].start, t.start) << "track " << n;
            EXPECT_EQ(player.m_tracks[n].end, t.end) << "track " << n;
            EXPECT_EQ(player.m_tracks[n].session, t.session) << "track " << n;
            EXPECT_EQ(player.m_tracks[n].adr, 1) << "track " << n;
        }
        // No case expects 77, so an output that was never written shows up as a failure.
        std::uint32_t first = 77;
        std::uint32_t last = 77;
        ASSERT_TRUE(player.GetAudioTrackRange(&first, &last));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        // Either output may be null; the call still reports whether there is a table.
        EXPECT_TRUE(player.GetAudioTrackRange(nullptr, nullptr));
    }
}

TEST(FullToc, DataTracksAreThoseTheTocMarks)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> reply;
        std::vector<std::uint32_t> data;
    };
    const Case cases[] = {
        {"data track first", TocBuilder().Session(1, 1, {150, 5000, 9000}, 12000, 4).Bytes(), {1}},
        {"data session last",
            TocBuilder().Session(1, 1, {150, 3000}, 6000).Session(2, 3, {17400}, 25000, 4).Bytes(1, 2), {3}},
        {"audio only", TocBuilder().Session(1, 1, {150, 3000}, 6000).Bytes(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cdaudio::CDDAFile player(nullptr);
        player.m_hDevice = std::make_unique<FakeCdDevice>(std::make_shared<DriveLog>(), c.reply);
        ASSERT_TRUE(player.ReadTOC());
        std::vector<std::uint32_t> data;
        // Runs one past both ends of the track numbers 1 to 99, so 0 and 100 must be answered with
        // no.
        for (std::uint32_t n = 0; n <= 100; ++n) {
            if (player.IsDataTrack(n)) {
                data.push_back(n);
            }
        }
        EXPECT_EQ(data, c.data);
    }
}

TEST(FullToc, AsksForTheLengthFirstAndKeepsTheTablesWhenTheDriveFails)
{
    cdaudio::CDDAFile player(nullptr);
    EXPECT_FALSE(player.ReadTOC()) << "no device";
    std::uint32_t first = 77;
    EXPECT_FALSE(player.GetAudioTrackRange(&first, nullptr));
    // A failed call leaves the caller's variable as it was.
    EXPECT_EQ(first, 77u);

    auto log = std::make_shared<DriveLog>();
    // An odd length (one stray byte) is read with a buffer rounded up to an even size.
    std::vector<std::uint8_t> reply = TocBuilder().Session(1, 1, {150}, 9000).Bytes();
    reply.push_back(0xEE);
    // The reply begins with its own length, high byte first. The low byte is raised to count the
    // stray byte, or the player would not ask for it.
    reply[1] = static_cast<std::uint8_t>(reply[1] + 1);
    auto device = std::make_unique<FakeCdDevice>(log, reply);
    // The player takes ownership below; this pointer is for changing the fake's behaviour later
    // and is valid while the player keeps the device.
    FakeCdDevice* fake = device.get();
    player.m_hDevice = std::move(device);
    ASSERT_TRUE(player.ReadTOC());
    ASSERT_EQ(log->tocRequests.size(), 2u);
    // The first request has room for the two length bytes and nothing else.
    EXPECT_EQ(log->tocRequests[0], std::make_pair(std::uint8_t {2}, std::size_t {2}));
    // The size with the stray byte is odd, so one more byte makes it even.
    EXPECT_EQ(log->tocRequests[1], std::make_pair(std::uint8_t {2}, reply.size() + 1));
    EXPECT_EQ(player.m_trackCount, 1);

    fake->failToc = true;
    EXPECT_FALSE(player.ReadTOC());
    EXPECT_EQ(player.m_trackCount, 1);
    EXPECT_EQ(player.m_tracks[1].end, 9000u);
}

TEST(ReadSectors, ReadsWholeSectorsOfTheWindowOnly)
{
    struct Case {
        const char* name;
        std::uint32_t size;
        std::uint32_t cursor;
        std::uint32_t expectedBytes;
        // Whether the drive is asked at all. When no whole sector fits or none is left, the answer
        // is 0 bytes without a request.
        bool request;
    };
    // The window is sectors 1000 to 1010.
    const Case cases[] = {
        {"less than a sector", 2351, 0, 0, false},
        {"seven sectors and a bit", 2352 * 7 + 100, 0, 16464, true},
        {"only what is left", 2352 * 7, 7, 2352 * 3, true},
        {"at the end", 2352 * 7, 10, 0, false},
        {"past the end", 2352 * 7, 12, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cdaudio::CDDAFile player(nullptr);
        auto log = std::make_shared<DriveLog>();
        player.m_hDevice = std::make_unique<FakeCdDevice>(log, TocBuilder().Bytes());
        player.m_firstSector = 1000;
        player.m_endSector = 1010;
        player.m_sectorCursor = c.cursor;
        std::vector<std::uint8_t> buffer(c.size);
        EXPECT_EQ(player.ReadSectors(buffer.data(), c.size), c.expectedBytes);
        // An ASSERT, because the checks below look at the first logged request.
        ASSERT_EQ(log->reads.size(), c.request ? 1u : 0u);
        if (c.request) {
            EXPECT_EQ(log->reads[0].first, 1000 + c.cursor);
            EXPECT_EQ(log->reads[0].second, c.expectedBytes / 2352);
            EXPECT_EQ(player.m_sectorCursor, c.cursor + c.expectedBytes / 2352);
            // Byte 5 of the second sector, which shows that sectors are placed one after another.
            // The shortest read among these cases is three sectors, so the byte is there.
            EXPECT_EQ(buffer[2352 + 5], cdtest::SectorByte(1000 + c.cursor + 1, 5));
        }
    }
}

TEST(ReadSectors, FailedReadReturnsNothingAndKeepsTheCursor)
{
    cdaudio::CDDAFile player(nullptr);
    auto log = std::make_shared<DriveLog>();
    auto device = std::make_unique<FakeCdDevice>(log, TocBuilder().Bytes());
    device->failReads = true;
    player.m_hDevice = std::move(device);
    player.m_endSector = 100;
    // Inside the window, so that the request does reach the drive. The cursor moves on success
    // alone, and a later call starts at the same sector.
    player.m_sectorCursor = 3;
    std::vector<std::uint8_t> buffer(2352 * 2);
    EXPECT_EQ(player.ReadSectors(buffer.data(), 2352 * 2), 0u);
    EXPECT_EQ(player.m_sectorCursor, 3u);
}

TEST(DriveRequests, PauseResumeAndStopFollowTheEngine)
{
    test::ScopedFakeWaveOut fake;
    auto log = std::make_shared<DriveLog>();
    {
        // The inner scope destroys the player while the log lives on; the stop and the close are
        // expected from that destruction.
        cdaudio::CDDAFile player(nullptr);
        player.m_hDevice = std::make_unique<FakeCdDevice>(log, TocBuilder().Bytes());
        // The result is the new state: true after pausing, false after resuming.
        EXPECT_TRUE(player.TogglePauseDisc());
        EXPECT_EQ(log->pauses, 1);
        EXPECT_FALSE(player.TogglePauseDisc());
        EXPECT_EQ(log->resumes, 1);
        EXPECT_EQ(log->stops, 0);
    }
    EXPECT_EQ(log->stops, 1);
    EXPECT_TRUE(log->closed);
    EXPECT_EQ(log->removalPrevented, 0) << "the tray is never locked";
    EXPECT_GE(log->removalAllowed, 1);
}

} // namespace
