// CD imports to FLAC: names, every tag, files that decode to the disc's track bytes, the log's
// CRCs as for WAV, and Stop leaving the finished files only.
#include <filesystem>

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

} // namespace
} // namespace importtest
