// CD imports to FLAC: names, every tag, files that decode to the disc's track bytes, the log's
// CRCs as for WAV, and Stop leaving the finished files only.
#include <FLAC/metadata.h>

#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscId.h"
#include "cdimport/CdImportJob.h"
#include "shell/MainFrame.h"
#include "tests/cdimport/FaultyDevice.h"
#include "tests/cdimport/ImportFixture.h"
#include "tests/encode/FlacReader.h"
#include "tools/cddbserver/XmcdEntry.h"

namespace importtest {
namespace {

using discmaker::DiscSpec;

class FlacImportTest : public ImportTest {
protected:
    // The disc with an entry that also names the genre.
    void Prepare(const DiscSpec& disc, const std::vector<std::string>& titles)
    {
        m_disc = disc;
        AttachDisc(disc);
        const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
        cddbserver::XmcdEntry entry;
        const std::uint32_t end = layout.trackEnd[titles.size() - 1];
        m_discId = cdaudio::CddbDiscId(layout.trackStart, end);
        entry.discId = cdaudio::DiscIdText(m_discId);
        entry.frameOffsets = layout.trackStart;
        entry.discLengthSeconds = end / platform::kCdSectorsPerSecond;
        entry.dtitle = "Artist / Album";
        entry.dgenre = "Rock";
        entry.dyear = "1987";
        entry.ttitles = titles;
        ASSERT_TRUE(cddbserver::WriteEntry(m_database, "rock", entry));
        StartApp();
        Frame().SetImportFormat(ImportFormat::Flac);
    }

    DiscSpec m_disc;
    std::uint32_t m_discId = 0;
};

TEST_F(FlacImportTest, EveryTrackBecomesATaggedFlacFileOfItsExactSamples)
{
    Prepare(ShortDisc(3), {"Intro", "Rock/Pop", ""});
    const std::string chosen = MakeFolder("music");
    m_picker->answers.push_back({true, chosen});
    ASSERT_TRUE(RunImport());

    const std::string outDir = chosen + "/Artist - Album";
    const std::vector<std::string> files {" 1 Intro.flac", " 2 Rock／Pop.flac", " 3 .flac"};
    EXPECT_EQ(FolderNames(outDir),
        (std::vector<std::string> {" 1 Intro.flac", " 2 Rock／Pop.flac", " 3 .flac", "Artist - Album.cue",
            "Artist - Album.m3u8", "import.log"}));
    using Comments = std::multimap<std::string, std::string>;
    const Comments common {{"ALBUM", "Album"}, {"ALBUMARTIST", "Artist"}, {"TRACKTOTAL", "3"},
        {"GENRE", "Rock"}, {"DATE", "1987"}, {"CDDB_DISCID", cdaudio::DiscIdText(m_discId)},
        {"MUSICBRAINZ_DISCID", MusicBrainzIdOf(m_disc)}};
    const std::vector<Comments> own {
        {{"TITLE", "Intro"}, {"ARTIST", "Artist"}, {"TRACKNUMBER", "1"}},
        {{"TITLE", "Rock/Pop"}, {"ARTIST", "Artist"}, {"TRACKNUMBER", "2"}},
        {{"ARTIST", "Artist"}, {"TRACKNUMBER", "3"}},
    };
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> lines;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const auto k = static_cast<std::size_t>(n - 1);
        EXPECT_EQ(rows[k].path, outDir + "/" + files[k]);
        const auto decoded = test::ReadFlac(rows[k].path);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->samples, discmaker::TrackPcm(m_disc, n));
        Comments expected = common;
        expected.insert(own[k].begin(), own[k].end());
        EXPECT_EQ(decoded->comments, expected);
        lines.push_back(LogLine(m_disc, n, "ok", files[k]));
    }
    // The CRC of the audio bytes, as a WAV import logs it.
    EXPECT_EQ(LogTrackLines(outDir), lines);
    EXPECT_EQ(StatusText(), "3 曲を取り込みました");
    // Row 0 is open as its FLAC file.
    EXPECT_FALSE(Frame().m_player->IsDeviceOpen());
    EXPECT_EQ(Frame().m_player->m_dataLength, discmaker::TrackPcm(m_disc, 1).size());
}

// Stop pressed while track 2 is read: track 1, read already, is still encoded; nothing of tracks
// 2 and 3 stays.
TEST_F(FlacImportTest, StopLeavesTheFinishedFilesOnly)
{
    // Secure mode asks the database after the copy (smart mode, before it).
    m_initialProfile["Import/Mode"] = "secure";
    Prepare(ShortDisc(3, 1.0), {"a", "b", "c"});
    const std::string chosen = MakeFolder("stop");
    m_picker->answers = {{true, chosen}};
    // What 停止 does, asked from the reading thread at track 2's first sector.
    m_picker->onBrowse = [&] {
        CdImportJob* job = Frame().m_importJob.get();
        InstallFaultyDevice().onRead = [job, pressAt = TrackLba(m_disc, 2)](std::uint32_t lba) {
            if (lba == pressAt)
                job->StopImport();
        };
    };
    ASSERT_TRUE(RunImport());
    const std::string outDir = chosen + "/Artist - Album";
    EXPECT_EQ(FolderNames(outDir),
        (std::vector<std::string> {" 1 a.flac", "Artist - Album.cue", "Artist - Album.m3u8", "import.log"}));
    const auto decoded = test::ReadFlac(outDir + "/ 1 a.flac");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->samples, discmaker::TrackPcm(m_disc, 1));
    EXPECT_EQ(LogTrackLines(outDir),
        (std::vector<std::string> {LogLine(m_disc, 1, "ok", " 1 a.flac", "unreachable"),
            LogLine(m_disc, 2, "stopped", " 2 b.flac"), LogLine(m_disc, 3, "stopped", " 3 c.flac")}));
    EXPECT_EQ(Rows()[1].path, "D:\\Track02.cdda");
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the reference decoder `flac -d` makes of a file: raw little-endian samples.
std::string ReferenceDecoded(const std::string& flac)
{
    const std::string raw = flac + ".raw";
    const int status = QProcess::execute(QStringLiteral("flac"),
        {QStringLiteral("-d"), QStringLiteral("-s"), QStringLiteral("-f"),
            QStringLiteral("--force-raw-format"), QStringLiteral("--endian=little"),
            QStringLiteral("--sign=signed"), QStringLiteral("-o"), QString::fromStdString(raw),
            QString::fromStdString(flac)});
    std::string bytes = status == 0 ? FileText(raw) : std::string();
    std::filesystem::remove(raw);
    return bytes;
}

std::string SheetTime(std::uint32_t sectors)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 4500, sectors / 75 % 60, sectors % 75);
    return text;
}

// The disc with gaps before tracks 2 and 3 (INDEX 00 in the image's sheet), the format the image.
class FlacImageImportTest : public FlacImportTest {
protected:
    void PrepareImage()
    {
        DiscSpec disc = ShortDisc(3);
        disc.tracks[1].index0Sectors = 10;
        disc.tracks[2].index0Sectors = 4;
        Prepare(disc, {"Intro", "Zwei", "Drei"});
        Frame().SetImportFormat(ImportFormat::FlacImage);
    }

    // A track that cannot be read, or a stop (停止 at its first sector), loses the whole image: no
    // file and no sheet, and the track read before is not written either.
    void ImportLosingTrack2(bool stop)
    {
        PrepareImage();
        const std::string chosen = MakeFolder("lost");
        m_picker->answers = {{true, chosen}};
        m_picker->onBrowse = [&] {
            FaultyDevice& device = InstallFaultyDevice();
            CdImportJob* job = Frame().m_importJob.get();
            if (stop)
                device.onRead = [job, pressAt = TrackLba(m_disc, 2)](std::uint32_t lba) {
                    if (lba == pressAt)
                        job->StopImport();
                };
            else
                device.badSectors = {TrackLba(m_disc, 2) + 3};
        };
        ASSERT_TRUE(RunImport());
        const std::string outDir = chosen + "/Artist - Album";
        EXPECT_EQ(FolderNames(outDir), std::vector<std::string> {"import.log"});
        const std::string name = "Artist - Album.flac";
        EXPECT_EQ(LogTrackLines(outDir),
            (std::vector<std::string> {LogLine(m_disc, 1, "stopped", name),
                LogLine(m_disc, 2, stop ? "stopped" : "read-error", name),
                LogLine(m_disc, 3, "stopped", name)}));
        EXPECT_NE(StatusText().find("0 曲を取り込みました"), std::string::npos) << StatusText();
    }
};

TEST_F(FlacImageImportTest, OneFileOfTheAudioRangeWithItsSheetBesideAndInside)
{
    PrepareImage();
    const std::string chosen = MakeFolder("image");
    m_picker->answers.push_back({true, chosen});
    ASSERT_TRUE(RunImport());

    const std::string outDir = chosen + "/Artist - Album";
    EXPECT_EQ(FolderNames(outDir),
        (std::vector<std::string> {
            "Artist - Album.cue", "Artist - Album.flac", "Artist - Album.m3u8", "import.log"}));
    const std::string flac = outDir + "/Artist - Album.flac";
    std::string range;
    for (int n = 1; n <= 3; ++n) {
        const std::vector<std::uint8_t> pcm = discmaker::TrackPcm(m_disc, n);
        range.append(pcm.begin(), pcm.end());
    }
    EXPECT_EQ(ReferenceDecoded(flac), range);

    // The sheet's INDEX 01 points are the disc's, from the first track's.
    const std::string file = FileText(outDir + "/Artist - Album.cue");
    ASSERT_EQ(file.substr(0, 3), "\xEF\xBB\xBF");
    const std::string sheet = file.substr(3);
    std::vector<std::string> starts;
    std::istringstream lines(sheet);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("    INDEX 01 ", 0) == 0)
            starts.push_back(line.substr(13));
    const discmaker::Layout layout = discmaker::ExpectedLayout(m_disc);
    std::vector<std::string> expected;
    for (const std::uint32_t start : layout.trackStart)
        expected.push_back(SheetTime(start - layout.trackStart[0]));
    EXPECT_EQ(starts, expected);
    // The gaps the drive's sub-channel gives are the sheet's INDEX 00 points.
    std::vector<std::string> gaps;
    std::istringstream again(sheet);
    for (std::string line; std::getline(again, line);)
        if (line.rfind("    INDEX 00 ", 0) == 0)
            gaps.push_back(line.substr(13));
    std::vector<std::string> expectedGaps;
    for (std::size_t t = 1; t < layout.trackStart.size(); ++t)
        expectedGaps.push_back(
            SheetTime(layout.trackStart[t] - m_disc.tracks[t].index0Sectors - layout.trackStart[0]));
    EXPECT_EQ(gaps, expectedGaps);
    EXPECT_EQ(sheet.substr(sheet.find("FILE")),
        "FILE \"Artist - Album.flac\" WAVE\n  TRACK 01 AUDIO\n"
        "    TITLE \"Intro\"\n    PERFORMER \"Artist\"\n    INDEX 01 "
            + expected[0] + "\n" + sheet.substr(sheet.find("  TRACK 02")));

    // Inside: the same sheet as a comment beside the album's tags, and as a CUESHEET block whose
    // tracks start where the disc's do.
    const auto decoded = test::ReadFlac(flac);
    ASSERT_TRUE(decoded);
    using Comments = std::multimap<std::string, std::string>;
    EXPECT_EQ(decoded->comments,
        (Comments {{"ALBUM", "Album"}, {"ALBUMARTIST", "Artist"}, {"ARTIST", "Artist"}, {"TRACKTOTAL", "3"},
            {"GENRE", "Rock"}, {"DATE", "1987"}, {"CDDB_DISCID", cdaudio::DiscIdText(m_discId)},
            {"MUSICBRAINZ_DISCID", MusicBrainzIdOf(m_disc)}, {"CUESHEET", sheet}}));
    FLAC__StreamMetadata* block = nullptr;
    ASSERT_TRUE(FLAC__metadata_get_cuesheet(flac.c_str(), &block));
    const FLAC__StreamMetadata_CueSheet& cue = block->data.cue_sheet;
    ASSERT_EQ(cue.num_tracks, 4u);
    for (std::uint32_t k = 0; k < 3; ++k) {
        const FLAC__StreamMetadata_CueSheet_Track& track = cue.tracks[k];
        ASSERT_GT(track.num_indices, 0);
        EXPECT_EQ(track.offset + track.indices[track.num_indices - 1].offset,
            std::uint64_t {layout.trackStart[k] - layout.trackStart[0]} * 588)
            << k;
    }
    EXPECT_EQ(cue.tracks[3].number, 170);
    EXPECT_EQ(cue.tracks[3].offset, range.size() / 4);
    FLAC__metadata_object_delete(block);

    // CRCs and checksums per track, as ranges of the one file.
    std::vector<std::string> log;
    for (int n = 1; n <= 3; ++n)
        log.push_back(LogLine(m_disc, n, "ok", "Artist - Album.flac"));
    EXPECT_EQ(LogTrackLines(outDir), log);
    EXPECT_EQ(StatusText(), "3 曲を取り込みました");
}

TEST_F(FlacImageImportTest, AFailedReadLeavesNoImage)
{
    ImportLosingTrack2(false);
}

TEST_F(FlacImageImportTest, AStopLeavesNoImage)
{
    ImportLosingTrack2(true);
}

} // namespace
} // namespace importtest
