// Smart mode streams every read of a track into its file as it goes: a FLAC import holds no track
// in memory while the database decides whether its read stands, reads each sector as often as
// before, and writes each file from one whole read; a stop during a second read leaves neither read.
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>

#include "cdimport/CdImportJob.h"
#include "cdimport/ImportFormat.h"
#include "platform/cdrom/CdSector.h"
#include "rip/AccurateRipDisc.h"
#include "rip/DbarFile.h"
#include "shell/MainFrame.h"
#include "tests/cdimport/ImportFixture.h"
#include "tests/encode/FlacReader.h"
#include "tests/spectrum/AllocationCounter.h"
#include "tests/support/ChecksumReference.h"
#include "tests/support/LayoutToc.h"

namespace importtest {
namespace {

// Track 2 is longer than any block the import itself reads or encodes at a time.
const discmaker::DiscSpec kDisc = discmaker::AudioDisc({7, 12});
const std::string kFolder = "Band - Record";
const char* const kTitles[] = {" 1 One", " 2 Two"};

class SmartImportTest : public ImportTest {
protected:
    SmartImportTest()
    {
        AttachDisc(kDisc);
        AddEntry(kDisc, "Band / Record", {"One", "Two"});
        WriteDatabase();
    }

    // Track 1 confirmed by seven people; track 2 known to four people with other samples, so that
    // its first read is not confirmed and it is read again.
    void WriteDatabase()
    {
        const rip::AccurateRipIds ids = rip::AccurateRipIdsOf(test::TocOfLayout(m_layout));
        rip::DbarChunk chunk {ids, {}};
        for (std::size_t t = 0; t < 2; ++t) {
            const auto pcm = discmaker::TrackPcm(kDisc, static_cast<int>(t + 1));
            const artest::Sums sums = artest::ReferenceSums(pcm, t == 0, t == 1);
            const std::uint32_t frame450 = *artest::ReferenceFrame450(pcm, 0);
            chunk.tracks.push_back(t == 0 ? rip::DbarTrack {7, sums.v1, frame450}
                                          : rip::DbarTrack {4, sums.v1 ^ 0x100, frame450});
        }
        const std::filesystem::path file = m_accurateRip / rip::DbarPath(ids);
        std::filesystem::create_directories(file.parent_path());
        const auto bytes = rip::EncodeDbar(std::vector {chunk});
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The disc's sectors of track t (from 0).
    std::pair<std::uint32_t, std::uint32_t> Sectors(std::size_t t) const
    {
        return {m_layout.trackStart[t] - platform::kCdLeadInSectors,
            m_layout.trackEnd[t] - platform::kCdLeadInSectors};
    }

    // Counts, by sector, the reads of more than one sector (the far reads that defeat the drive's
    // cache are single) of the drive the next import uses; `then` is told of each read after.
    void CountReads(std::function<void()> then = {})
    {
        m_reads.clear();
        m_picker->onBrowse = [this, then] {
            InstallFaultyDevice().onReadSectors = [this, then](std::uint32_t lba, std::uint32_t count) {
                for (std::uint32_t s = lba; count > 1 && s < lba + count; ++s)
                    ++m_reads[s];
                if (then)
                    then();
            };
        };
    }

    // The fewest and the most reads of track t's sectors.
    std::pair<int, int> ReadsOf(std::size_t t)
    {
        int fewest = INT_MAX;
        int most = 0;
        for (std::uint32_t s = Sectors(t).first; s < Sectors(t).second; ++s) {
            fewest = std::min(fewest, m_reads[s]);
            most = std::max(most, m_reads[s]);
        }
        return {fewest, most};
    }

    const discmaker::Layout m_layout = discmaker::ExpectedLayout(kDisc);
    std::map<std::uint32_t, int> m_reads;
};

TEST_F(SmartImportTest, FlacFilesAreStreamedFromTheReadThatStands)
{
    StartApp();
    Frame().SetImportFormat(ImportFormat::Flac);
    CountReads();
    const std::string chosen = MakeFolder("flac");
    m_picker->answers = {{true, chosen}};
    ResetLargestAllocation();
    ASSERT_TRUE(RunImport());
    const std::size_t largest = LargestAllocation();

    const std::string outDir = chosen + "/" + kFolder;
    for (std::size_t t = 0; t < 2; ++t) {
        const auto decoded = test::ReadFlac(outDir + "/" + kTitles[t] + ".flac");
        ASSERT_TRUE(decoded) << t;
        EXPECT_TRUE(decoded->samples == discmaker::TrackPcm(kDisc, static_cast<int>(t + 1))) << t;
    }
    EXPECT_EQ(ReadsOf(0), std::pair(1, 1)) << "confirmed: read once";
    EXPECT_EQ(ReadsOf(1), std::pair(3, 3)) << "not confirmed: read once, then twice securely";
    EXPECT_NE(LogText(outDir).find("\nread twice  02\n"), std::string::npos) << LogText(outDir);
    const std::size_t track = std::size_t {Sectors(1).second - Sectors(1).first} * platform::kCdSectorBytes;
    EXPECT_LT(largest, track) << "a block that holds a track read whole";
}

// 停止 while track 2 is read the second time: the import ends there, track 2 has no file (neither
// read's, nor a temporary one), and track 1's stays.
TEST_F(SmartImportTest, AStopDuringTheSecondReadLeavesNoFileOfTheTrack)
{
    StartApp();
    for (const ImportFormat format : {ImportFormat::Wav, ImportFormat::Flac}) {
        const std::string extension(ImportExtension(format));
        SCOPED_TRACE(extension);
        Frame().SetImportFormat(format);
        const std::uint32_t second = Sectors(1).first;
        CountReads([this, second] {
            if (m_reads[second] == 2) // the second read has begun
                Frame().m_importJob->StopImport();
        });
        const std::string chosen = MakeFolder("stop" + extension);
        m_picker->answers = {{true, chosen}};
        ASSERT_TRUE(RunImport());
        const std::string outDir = chosen + "/" + kFolder;
        EXPECT_EQ(FolderNames(outDir),
            (std::vector<std::string> {
                kTitles[0] + extension, kFolder + ".cue", kFolder + ".m3u8", "import.log"}));
        const std::vector<std::string> lines = LogTrackLines(outDir);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[1].find("stopped"), std::string::npos) << lines[1];
        m_dialogs->messages.clear();
        m_dialogs->captions.clear();
    }
}

} // namespace
} // namespace importtest
