// A track copied from a drive that fails reads: retried requests, bad sectors, an image file that
// cannot be read, a read path of the caller's. What is left in the folder and what SaveAs says.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <set>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/ReadCddaWithRetry.h"
#include "cdaudio/TrackReadPath.h"
#include "platform/cdrom/DriveTable.h"
#include "tests/cdaudio/FakeCdDevice.h"
#include "tests/support/WavWriter.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

using cdtest::DriveLog;
using cdtest::FakeCdDevice;

// Copies tracks from sources that refuse some reads, then checks the returned status, the files
// left in the folder and the requests that were made. The tests on a fake drive fill in the
// player's track fields directly; those on a disc image attach it to the shared drive table, which
// they reset before and after. The fake drive's bytes follow from sector address and offset, so a
// finished copy can be compared byte by byte. Standard error is captured around the failing reads,
// and some tests search it for the reason.
constexpr std::size_t kWavHeader = 44;
// 16-bit stereo: 4 bytes per sample frame, and 44100 frames a second make 176400 bytes.
constexpr platform::WAVEFORMATEX kCdFormat {1, 2, 44100, 176400, 4, 16, 18};
// The track: sectors 1000 to 1059, copied in blocks of 25, 25 and 10 sectors.
constexpr std::uint32_t kFirst = 1000;
constexpr std::uint32_t kSectors = 60;

// The directory iterator gives no fixed order, so callers compare folders holding at most one file
// or look at the count.
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// The inner call with Z_NULL returns zlib's starting value for the checksum.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size)
{
    return static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

// A player whose track is open on a fake drive, as CDDAFile::Open leaves it.
void OpenFakeTrack(cdaudio::CDDAFile& player, std::unique_ptr<FakeCdDevice> device)
{
    // The player owns the device from here on, so tests watch the drive through the shared log.
    // The end sector is one past the last: 1060 for sectors 1000 to 1059, with a data length of 60
    // * 2352 = 141120 bytes.
    player.m_hDevice = std::move(device);
    player.m_firstSector = kFirst;
    player.m_endSector = kFirst + kSectors;
    player.m_sectorCount = kSectors;
    player.m_sourceFormat = kCdFormat;
    player.m_dataLength = kSectors * 2352;
}

TEST(CopyFailure, BadSectorsFailTheTrackAndPassingFailuresDoNot)
{
    struct Case {
        const char* name;
        std::set<std::uint32_t> bad;
        // Number of reads that fail whatever their address before the drive works again; unlike
        // the bad sectors, these failures pass.
        int failNext;
        SaveResult::Status status;
        // Shows where the copy stopped. With sector 1030 bad, the block from 1025 fails as a
        // whole, is then read one sector at a time and ends at {1030, 1}. A full copy ends with
        // its third block, {1050, 10}.
        std::pair<std::uint32_t, std::uint32_t> lastRead; // lba, count
    };
    // A range is requested kReadRetries + 1 times before it is split. After five failures the
    // sixth request still reads the whole block; after six, the first block is read sector by
    // sector and the later blocks are whole again. Both copies must come out complete.
    const Case cases[] = {
        {"first sector bad", {kFirst}, 0, SaveResult::Status::ReadError, {kFirst, 1}},
        {"middle sector bad", {kFirst + 30}, 0, SaveResult::Status::ReadError, {kFirst + 30, 1}},
        {"last sector bad", {kFirst + kSectors - 1}, 0, SaveResult::Status::ReadError,
            {kFirst + kSectors - 1, 1}},
        {"five failures, then the request reads", {}, cdaudio::kReadRetries, SaveResult::Status::Written,
            {kFirst + 50, 10}},
        {"six failures, then sector by sector", {}, cdaudio::kReadRetries + 1, SaveResult::Status::Written,
            {kFirst + 50, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto log = std::make_shared<DriveLog>();
        auto device = std::make_unique<FakeCdDevice>(log, cdtest::TocBuilder().Bytes());
        device->badSectors = c.bad;
        device->failNextReads = c.failNext;
        cdaudio::CDDAFile player(nullptr);
        OpenFakeTrack(player, std::move(device));

        const std::string target = dir.File(" 2 title.wav");
        testing::internal::CaptureStderr();
        const SaveResult result = player.SaveAs(target);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(log->reads.back(), c.lastRead);
        if (c.status != SaveResult::Status::Written) {
            // The name and the temporary file must both be gone, so that a partial track can't be
            // taken for a finished one.
            EXPECT_TRUE(FilesIn(dir.Path()).empty()) << "no file under the name, no temporary file";
            // Takes the first bad sector, so a case that expects a failure must list at least one.
            EXPECT_NE(said.find("sector " + std::to_string(*c.bad.begin()) + " could not be read"),
                std::string::npos)
                << said;
            continue;
        }
        const std::vector<std::uint8_t> wav = test::ReadFile(target);
        ASSERT_EQ(wav.size(), kWavHeader + kSectors * 2352);
        bool same = true;
        // One flag for the whole comparison, which stops at the first difference; a check per byte
        // could print 141120 failures. Byte i belongs to sector i / 2352 of the track: i = 2357 is
        // byte 5 of sector 1001.
        for (std::size_t i = 0; i < kSectors * 2352 && same; ++i)
            same = wav[kWavHeader + i]
                == cdtest::SectorByte(kFirst + static_cast<std::uint32_t>(i / 2352), i % 2352);
        EXPECT_TRUE(same) << "every sector in its place";
        EXPECT_EQ(result.sampleBytes, kSectors * 2352u);
        // The checksum covers the samples without the 44-byte header.
        EXPECT_EQ(result.crc32, Crc(wav.data() + kWavHeader, kSectors * 2352));
        EXPECT_EQ(FilesIn(dir.Path()).size(), 1u);
    }
}

// Six requests for the range, then one per sector up to the bad one.
TEST(CopyFailure, RetriesBeforeReadingSectorBySector)
{
    auto log = std::make_shared<DriveLog>();
    FakeCdDevice device(log, cdtest::TocBuilder().Bytes());
    // Sector 12 is the third of the range 10 to 14. Single reads stop there, so 13 and 14 are
    // never asked for.
    device.badSectors = {12};
    std::vector<std::uint8_t> buffer(5 * 2352);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cdaudio::ReadCddaWithRetry(device, 10, 5, buffer));
    testing::internal::GetCapturedStderr();
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected
        = {{10, 5}, {10, 5}, {10, 5}, {10, 5}, {10, 5}, {10, 5}, {10, 1}, {11, 1}, {12, 1}};
    EXPECT_EQ(log->reads, expected);
}

// A data file that shrank after the image was attached cannot give the track's last sectors.
TEST(CopyFailure, UnreadableImageFileIsAReadError)
{
    // Leaves the table without drives, so the image attached below becomes D:.
    platform::ResetDriveTable(false);
    test::TempDir dir;
    discmaker::DiscSpec disc = discmaker::AudioDisc({0.5, 0.5});
    std::string error;
    const std::string cue = discmaker::WriteDisc(disc, dir.Path(), "disc", error);
    ASSERT_TRUE(platform::AttachImage(cue)) << error;
    std::string data;
    // The name of the data file is left to the disc maker, so it is found as the file that is not
    // the cue sheet.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (entry.path().extension() != ".cue")
            data = entry.path().string();
    }
    ASSERT_FALSE(data.empty());
    // The two tracks are equally long, so half the file holds the first one; the extra 1000 bytes
    // put the cut a little way into the second.
    std::filesystem::resize_file(data, std::filesystem::file_size(data) / 2 + 1000);

    cdaudio::CDDAFile player(nullptr);
    const std::string out = dir.File("out");
    // A folder of its own, since the disc's cue sheet and data file lie in the other one and would
    // show up in the listing.
    std::filesystem::create_directory(out);
    ASSERT_TRUE(player.Open("D:\\Track01.cdda"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(player.SaveAs(out + "/1.wav")) << "the first track lies before the cut";
    ASSERT_TRUE(player.Open("D:\\Track02.cdda"));
    EXPECT_EQ(player.SaveAs(out + "/2.wav").status, SaveResult::Status::ReadError);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("(end of file)"), std::string::npos) << said;
    EXPECT_EQ(FilesIn(out), std::vector<std::string> {"1.wav"});
    platform::ResetDriveTable(true);
}

// The caller's reader replaces the drive's reads and its sink sees every byte copied, for that copy
// only: the next plain copy reads the drive again.
TEST(CopyFailure, AReadPathHoldsForOneCopy)
{
    // Accepts the first request and refuses the second, leaving the buffer untouched. Half a
    // second is about 37 sectors at 75 a second, so the copy does need a second block after the
    // first 25 sectors.
    class RefusingReader : public cdaudio::SectorReader {
    public:
        bool Read(std::uint32_t lba, std::uint32_t, std::span<std::uint8_t>) override
        {
            asked.push_back(lba);
            return asked.size() < 2;
        }
        std::vector<std::uint32_t> asked;
    };
    class CountingSink : public cdaudio::TrackBlockSink {
    public:
        void Add(std::span<const std::uint8_t> bytes) override { total += bytes.size(); }
        std::size_t total = 0;
    };
    platform::ResetDriveTable(false);
    test::TempDir dir;
    std::string error;
    const std::string cue = discmaker::WriteDisc(discmaker::AudioDisc({0.5}), dir.Path(), "disc", error);
    ASSERT_TRUE(platform::AttachImage(cue)) << error;
    cdaudio::CDDAFile player(nullptr);
    ASSERT_TRUE(player.Open("D:\\Track01.cdda"));
    RefusingReader reader;
    CountingSink sink;
    testing::internal::CaptureStderr();
    // The path holds plain pointers to the reader and the sink, which must outlive the call.
    EXPECT_EQ(
        player.SaveAs(dir.File("a.wav"), nullptr, {&reader, &sink}).status, SaveResult::Status::ReadError);
    testing::internal::GetCapturedStderr();
    // Exactly two: a refusal from the caller's reader ends the copy, without the repeated requests
    // a drive's failed read gets.
    ASSERT_EQ(reader.asked.size(), 2u);
    EXPECT_EQ(reader.asked[1] - reader.asked[0], 25u); // blocks of 25 sectors from the track's start
    EXPECT_EQ(sink.total, cdaudio::CDDAFile::kCopyBlockBytes) << "the block read, not the one refused";

    ASSERT_TRUE(player.Open("D:\\Track01.cdda"));
    EXPECT_TRUE(player.SaveAs(dir.File("b.wav")));
    // Unchanged counts show that the second copy used neither the reader nor the sink of the
    // first.
    EXPECT_EQ(reader.asked.size(), 2u);
    EXPECT_EQ(sink.total, cdaudio::CDDAFile::kCopyBlockBytes);
    platform::ResetDriveTable(true);
}

} // namespace
