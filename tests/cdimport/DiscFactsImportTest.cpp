// What the disc holds beyond its tracks' INDEX 01 ranges, through a whole import: audio hidden
// before track 1 as track 0 (or why it is not kept), the gaps, flags, ISRCs and catalogue number
// in the album's sheet, the tags and the log, pre-emphasis named or taken out.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cdimport/CdImportJob.h"
#include "engine/DeEmphasis.h"
#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/DriveTable.h"
#include "shell/MainFrame.h"
#include "tests/cdimport/FaultyDevice.h"
#include "tests/cdimport/ImportFixture.h"
#include "tests/encode/FlacReader.h"

namespace importtest {
namespace {

using discmaker::DiscSpec;

// Two tracks titled by the sheet's CD-Text, so that no server is needed; `hidden` sectors before
// track 1.
DiscSpec TitledDisc(std::uint32_t hidden, bool silent = false)
{
    DiscSpec disc = ShortDisc(2);
    disc.cdText = discmaker::CdTextKind::CueText;
    disc.discText.title = "Album";
    disc.discText.performer = "Artist";
    disc.tracks[0].text.title = "First";
    disc.tracks[1].text.title = "Second";
    disc.tracks[0].index0Sectors = hidden;
    disc.tracks[0].silentIndex0 = silent;
    return disc;
}

std::string FileText(const std::string& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

const std::string kFolder = "Artist - Album";

TEST_F(ImportTest, HiddenAudioBecomesTrackZero)
{
    const DiscSpec disc = TitledDisc(300);
    AttachDisc(disc);
    StartApp();
    const std::string chosen = MakeFolder("hidden");
    m_picker->answers.push_back({true, chosen});
    ASSERT_TRUE(RunImport());

    const std::string outDir = chosen + "/" + kFolder;
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(
        rows[0], (Row {" 0 First (hidden)", " 0 First (hidden).wav", outDir + "/ 0 First (hidden).wav"}));
    EXPECT_EQ(rows[1].text, " 1 First");
    EXPECT_TRUE(WavSamples(rows[0].path) == discmaker::Index0Pcm(disc, 1));
    EXPECT_TRUE(WavSamples(rows[1].path) == discmaker::TrackPcm(disc, 1));
    EXPECT_EQ(StatusText(), "3 曲を取り込みました");

    const std::vector<std::string> lines = LogTrackLines(outDir);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("track 00  sectors 300  crc32 "));
    EXPECT_TRUE(lines[0].ends_with("  hidden  suspicious 0  ok  \" 0 First (hidden).wav\"")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("track 01  sectors 15  gap 300  crc32 ")) << lines[1];
    EXPECT_NE(LogText(outDir).find("total  tracks 2  ok 2"), std::string::npos);
    // The hidden file holds track 1's gap: its INDEX 00 at the file's start.
    EXPECT_NE(FileText(outDir + "/" + kFolder + ".cue")
                  .find("FILE \" 0 First (hidden).wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"First\"\n"
                        "    PERFORMER \"Artist\"\n    INDEX 00 00:00:00\nFILE \" 1 First.wav\" WAVE\n"
                        "    INDEX 01 00:00:00\n"),
        std::string::npos);
    EXPECT_TRUE(FileText(outDir + "/" + kFolder + ".m3u8").starts_with(" 0 First (hidden).wav\n"));
}

// The range before track 1 is read once in the import's way, not once to find its sound and
// again to copy it: every sector as often as the mode reads any other (twice securely in smart
// mode, which has no checksums for it; once in burst mode), also when its sound starts late and
// the probe read a long silence first. The file holds the range as it is.
TEST_F(ImportTest, HiddenAudioIsReadOnceForItsProbeAndItsCopy)
{
    struct Case {
        const char* name;
        const char* mode;
        std::uint32_t silentSectors; // digital silence at the start of the range
        int reads;
    };
    const Case cases[] = {
        {"sound at once", "smart", 0, 2},
        {"sound after a silence", "smart", 200, 2},
        {"burst", "burst", 200, 1},
    };
    constexpr std::uint32_t kHidden = 300;
    const DiscSpec disc = TitledDisc(kHidden);
    for (const Case& c : cases) {
        AttachDisc(disc, c.name);
        // Track 1's INDEX 00 is at the start of the image's file.
        std::fstream bin(
            m_dir.File(std::string(c.name) + ".bin"), std::ios::in | std::ios::out | std::ios::binary);
        const std::string silence(std::size_t {c.silentSectors} * platform::kCdSectorBytes, '\0');
        bin.write(silence.data(), static_cast<std::streamsize>(silence.size()));
    }
    StartApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_profile->values["Import/Mode"] = c.mode;
        platform::ResetDriveTable(false);
        ASSERT_TRUE(platform::AttachImage(m_dir.File(std::string(c.name) + ".cue")));
        // Reads of more than one sector, by sector: the far reads that defeat the cache are single.
        std::map<std::uint32_t, int> reads;
        m_picker->onBrowse = [&] {
            InstallFaultyDevice().onReadSectors = [&reads](std::uint32_t lba, std::uint32_t count) {
                for (std::uint32_t s = lba; count > 1 && s < lba + count; ++s)
                    ++reads[s];
            };
        };
        const std::string chosen = MakeFolder(c.name);
        m_picker->answers = {{true, chosen}};
        ASSERT_TRUE(RunImport());
        std::map<int, std::uint32_t> sectorsReadSoOften;
        for (std::uint32_t s = 0; s < kHidden; ++s)
            ++sectorsReadSoOften[reads[s]];
        EXPECT_EQ(sectorsReadSoOften, (std::map<int, std::uint32_t> {{c.reads, kHidden}}));
        std::vector<std::uint8_t> expected = discmaker::Index0Pcm(disc, 1);
        std::fill_n(expected.begin(), std::size_t {c.silentSectors} * platform::kCdSectorBytes, 0);
        const std::vector<Row> rows = Rows();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_TRUE(WavSamples(rows[0].path) == expected) << rows[0].path;
        EXPECT_TRUE(WavSamples(rows[1].path) == discmaker::TrackPcm(disc, 1));
    }
}

// Silence, a range under a second and a drive that refuses to read there: no track 0, the log
// says why, and the disc's tracks are imported as on any disc.
TEST_F(ImportTest, HiddenAudioNotKeptIsNamedInTheLog)
{
    struct Case {
        const char* name;
        std::uint32_t hidden;
        bool silent;
        bool refused;
        const char* line;
    };
    const Case cases[] = {
        {"silent", 400, true, false, "track 00  sectors 400  hidden  silent  not written"},
        {"refused", 400, false, true, "track 00  sectors 400  hidden  read-error  not written"},
        {"two seconds", 150, false, false, nullptr}, // where every disc starts: nothing hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DiscSpec disc = TitledDisc(c.hidden, c.silent);
        AttachDisc(disc, c.name);
    }
    StartApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chosen = MakeFolder(c.name);
        m_picker->answers = {{true, chosen}};
        m_picker->onBrowse = [&] {
            if (c.refused)
                InstallFaultyDevice().badSectors = {0};
        };
        // Each disc in its turn as the first drive.
        platform::ResetDriveTable(false);
        const std::string cue = m_dir.File(std::string(c.name) + ".cue");
        ASSERT_TRUE(platform::AttachImage(cue));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(RunImport());
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string outDir = chosen + "/" + kFolder;
        EXPECT_EQ(FolderNames(outDir),
            (std::vector<std::string> {
                " 1 First.wav", " 2 Second.wav", kFolder + ".cue", kFolder + ".m3u8", "import.log"}));
        EXPECT_EQ(Rows().size(), 2u);
        EXPECT_EQ(StatusText(), "2 曲を取り込みました");
        EXPECT_TRUE(m_dialogs->messages.empty());
        const std::vector<std::string> lines = LogTrackLines(outDir);
        ASSERT_EQ(lines.size(), c.line ? 3u : 2u);
        if (c.line) {
            EXPECT_EQ(lines[0], c.line);
        }
        if (c.refused) {
            EXPECT_NE(said.find("sector 0"), std::string::npos) << said;
        }
    }
}

// A FLAC import of a disc whose sub-channel tells a catalogue number and ISRCs (one of them
// junk), with a gap and a track mastered with pre-emphasis.
TEST_F(ImportTest, GapsFlagsAndCodesReachTheSheetTagsAndLog)
{
    DiscSpec disc = TitledDisc(0);
    disc.tracks.push_back(disc.tracks[1]);
    disc.tracks[2].text.title = "Third";
    disc.catalog = "4006381333931";
    disc.tracks[0].isrc = "JPK631400001";
    disc.tracks[1].isrc = "JPK63140000x";
    disc.tracks[2].isrc = "JPK631400003";
    disc.tracks[1].index0Sectors = 40;
    disc.tracks[2].preEmphasis = true;
    disc.tracks[2].copyPermitted = true;
    AttachDisc(disc);
    StartApp();
    Frame().SetImportFormat(ImportFormat::Flac);
    const std::string chosen = MakeFolder("codes");
    m_picker->answers.push_back({true, chosen});
    ASSERT_TRUE(RunImport());

    const std::string outDir = chosen + "/" + kFolder;
    const char* files[] = {" 1 First.flac", " 2 Second.flac", " 3 Third.flac"};
    const char* isrcs[] = {"JPK631400001", nullptr, "JPK631400003"};
    for (std::size_t t = 0; t < 3; ++t) {
        SCOPED_TRACE(t + 1);
        const auto flac = test::ReadFlac(outDir + "/" + files[t]);
        ASSERT_TRUE(flac);
        EXPECT_EQ(flac->samples, discmaker::TrackPcm(disc, static_cast<int>(t) + 1))
            << "the emphasis is kept";
        const auto& tags = flac->comments;
        EXPECT_EQ(tags.count("ISRC"), isrcs[t] ? 1u : 0u);
        if (isrcs[t]) {
            EXPECT_EQ(tags.find("ISRC")->second, isrcs[t]);
        }
        ASSERT_EQ(tags.count("BARCODE"), 1u);
        EXPECT_EQ(tags.find("BARCODE")->second, "4006381333931");
        EXPECT_EQ(tags.count("PRE_EMPHASIS"), t == 2 ? 1u : 0u);
    }
    const std::string cue = FileText(outDir + "/" + kFolder + ".cue");
    EXPECT_TRUE(cue.starts_with("CATALOG 4006381333931\n")) << cue;
    EXPECT_NE(cue.find("    ISRC JPK631400001\n"), std::string::npos) << cue;
    EXPECT_EQ(cue.find("JPK63140000x"), std::string::npos) << cue;
    // Track 2's gap lies at the end of track 1's file, after its 15 sectors.
    EXPECT_NE(
        cue.find("  TRACK 02 AUDIO\n    TITLE \"Second\"\n    PERFORMER \"Artist\"\n    INDEX 00 00:00:15\n"
                 "FILE \" 2 Second.flac\" WAVE\n    INDEX 01 00:00:00\n"),
        std::string::npos)
        << cue;
    EXPECT_NE(cue.find("    FLAGS DCP PRE\n    ISRC JPK631400003\n"), std::string::npos) << cue;

    const std::string log = LogText(outDir);
    EXPECT_NE(log.find("\ncatalog  4006381333931\n"), std::string::npos) << log;
    EXPECT_NE(log.find("track 02  sectors 15  gap 40  crc32"), std::string::npos) << log;
    EXPECT_NE(log.find("track 03  sectors 15  isrc JPK631400003  pre-emphasis  crc32"), std::string::npos)
        << log;
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->messages[0], "プリエンファシス付きの曲があります\n 3 Third");
}

// With 設定 > 取込's de-emphasis on, the file holds the de-emphasised audio, and neither the
// sheet nor the outcome speak of pre-emphasis any more.
TEST_F(ImportTest, DeEmphasisAtImportTakesTheEmphasisOut)
{
    DiscSpec disc = TitledDisc(0);
    disc.tracks[1].preEmphasis = true;
    AttachDisc(disc);
    StartApp();
    m_profile->values["Import/DeEmphasis"] = "true";
    const std::string chosen = MakeFolder("de");
    m_picker->answers.push_back({true, chosen});
    ASSERT_TRUE(RunImport());

    const std::string outDir = chosen + "/" + kFolder;
    std::vector<std::uint8_t> expected = discmaker::TrackPcm(disc, 2);
    DeEmphasis().ProcessStereo16(expected);
    EXPECT_TRUE(WavSamples(outDir + "/ 2 Second.wav") == expected);
    EXPECT_TRUE(WavSamples(outDir + "/ 1 First.wav") == discmaker::TrackPcm(disc, 1));
    EXPECT_EQ(FileText(outDir + "/" + kFolder + ".cue").find("FLAGS"), std::string::npos);
    EXPECT_NE(LogText(outDir).find("track 02  sectors 15  de-emphasised  crc32"), std::string::npos);
    EXPECT_TRUE(m_dialogs->messages.empty());
}

} // namespace
} // namespace importtest
