// Cue sheets read as albums: tracks as ranges of their files, sheets in every character set, the
// sheet a FLAC file carries, refusals that name the line, and a whole album played through the
// wav output gaplessly, bit for bit.
#include "engine/AlbumSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/WaveFile.h"
#include "platform/text/IconvConverter.h"
#include "platform/waveout/BackendChoice.h"
#include "tests/support/FlacCueWriter.h"
#include "tests/support/QueueOwner.h"
#include "tests/support/SoundFileWriter.h"

namespace {

constexpr int kFlac16 = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
// Samples of one CD frame (1/75 s) at 44.1 kHz.
constexpr std::uint64_t kSamplesPerCdFrame = 588;
constexpr std::uint32_t kFileFrames = 44100 * 2 + 1234;

// The album's sheet in UTF-8: three tracks of one FLAC file, the second and third with a gap
// (INDEX 00) before them, as the image-and-cue import writes it.
std::string AlbumSheetText(const std::string& file)
{
    return "\xEF\xBB\xBF"
           "REM GENRE \"J-Pop\"\r\n"
           "REM DATE 1999\r\n"
           "REM DISCID 1A02B003\r\n"
           "CATALOG 4988001234567\r\n"
           "PERFORMER \"夜明けの楽団\"\r\n"
           "TITLE \"夜明けの歌\"\r\n"
           "FILE \""
        + file
        + "\" WAVE\r\n"
          "  TRACK 01 AUDIO\r\n"
          "    TITLE \"はじまり\"\r\n"
          "    ISRC JPAB09900001\r\n"
          "    INDEX 01 00:00:00\r\n"
          "  TRACK 02 AUDIO\r\n"
          "    TITLE \"まひる\"\r\n"
          "    PERFORMER \"ゲスト\"\r\n"
          "    INDEX 00 00:00:30\r\n"
          "    INDEX 01 00:00:40\r\n"
          "  TRACK 03 AUDIO\r\n"
          "    TITLE \"よる\"\r\n"
          "    INDEX 00 00:01:20\r\n"
          "    INDEX 01 00:01:22\r\n";
}

std::string ToCp932(const std::string& utf8)
{
    platform::IconvConverter converter("CP932", "UTF-8");
    return converter.Convert(utf8).value_or("");
}

class AlbumSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_samples = test::PatternSamples({}, kFileFrames);
        m_flac = m_dir.File("album.flac");
        ASSERT_TRUE(test::WriteSoundFile(m_flac, kFlac16, 44100, 2, m_samples, "夜明けの歌"));
    }

    std::string WriteSheet(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir.File(name);
        EXPECT_TRUE(test::WriteFile(
            path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
        return path;
    }

    test::TempDir m_dir;
    std::vector<std::uint8_t> m_samples;
    std::string m_flac;
};

std::string Tag(const AlbumTrack& track, const std::string& name)
{
    for (const auto& [tag, value] : track.tags) {
        if (tag == name)
            return value;
    }
    return "(none)";
}

TEST_F(AlbumSheetTest, TracksRunFromIndexOneToTheNextTracksIndexOne)
{
    std::string error;
    const auto album = AlbumSheet::Read(WriteSheet("album.cue", AlbumSheetText("album.flac")), error);
    ASSERT_TRUE(album) << error;
    EXPECT_EQ(album->title, "夜明けの歌");
    EXPECT_EQ(album->performer, "夜明けの楽団");
    ASSERT_EQ(album->tracks.size(), 3u);
    // The gap before a track (INDEX 00) is the end of the track before it.
    const SourceRange expected[] = {{0, 40 * kSamplesPerCdFrame},
        {40 * kSamplesPerCdFrame, 97 * kSamplesPerCdFrame}, {97 * kSamplesPerCdFrame, kFileFrames}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(album->tracks[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(album->tracks[i].path, m_flac);
        EXPECT_EQ(album->tracks[i].range, expected[i]);
    }
    EXPECT_EQ(album->tracks[0].lengthMs, 533u); // 40 CD frames
    EXPECT_EQ(album->tracks[1].performer, "ゲスト");
    EXPECT_EQ(album->tracks[2].performer, "夜明けの楽団");
    EXPECT_EQ(Tag(album->tracks[0], "TITLE"), "はじまり");
    EXPECT_EQ(Tag(album->tracks[0], "ALBUM"), "夜明けの歌");
    EXPECT_EQ(Tag(album->tracks[0], "ISRC"), "JPAB09900001");
    EXPECT_EQ(Tag(album->tracks[0], "BARCODE"), "4988001234567");
    EXPECT_EQ(Tag(album->tracks[0], "CDDB_DISCID"), "1A02B003");
    EXPECT_EQ(Tag(album->tracks[0], "GENRE"), "J-Pop");
    EXPECT_EQ(Tag(album->tracks[1], "ARTIST"), "ゲスト");
    EXPECT_EQ(Tag(album->tracks[1], "ALBUMARTIST"), "夜明けの楽団");
    EXPECT_EQ(Tag(album->tracks[2], "TRACKNUMBER"), "3");
    EXPECT_EQ(Tag(album->tracks[2], "TRACKTOTAL"), "3");
    EXPECT_EQ(Tag(album->tracks[1], "ISRC"), "(none)");
}

// A sheet in code page 932 (its FILE name too, as the file was named on the ripper's system) or
// in UTF-16 reads as the UTF-8 one does.
TEST_F(AlbumSheetTest, EveryCharacterSetGivesTheSameAlbum)
{
    std::string error;
    const auto utf8 = AlbumSheet::Read(WriteSheet("utf8.cue", AlbumSheetText("album.flac")), error);
    ASSERT_TRUE(utf8) << error;

    const std::string japaneseName = ToCp932("夜明け.flac");
    std::filesystem::copy_file(m_flac, m_dir.File(japaneseName));
    const std::string sjis = ToCp932(AlbumSheetText("夜明け.flac").substr(3));
    platform::IconvConverter toUtf16("UTF-16", "UTF-8");
    const std::string utf16 = toUtf16.Convert(AlbumSheetText("album.flac").substr(3)).value_or("");
    for (const auto& [name, text] : {std::pair {"sjis.cue", sjis}, std::pair {"utf16.cue", utf16}}) {
        SCOPED_TRACE(name);
        const auto other = AlbumSheet::Read(WriteSheet(name, text), error);
        ASSERT_TRUE(other) << error;
        EXPECT_EQ(other->title, utf8->title);
        ASSERT_EQ(other->tracks.size(), utf8->tracks.size());
        for (std::size_t i = 0; i < utf8->tracks.size(); ++i) {
            EXPECT_EQ(other->tracks[i].title, utf8->tracks[i].title);
            EXPECT_EQ(other->tracks[i].tags, utf8->tracks[i].tags);
            EXPECT_EQ(other->tracks[i].range, utf8->tracks[i].range);
        }
    }
}

TEST_F(AlbumSheetTest, RefusesWhatCannotBePlayedNamingTheLine)
{
    const struct {
        const char* name;
        std::string text;
        const char* where;
        const char* what;
    } cases[] = {
        {"missing file", "FILE \"gone.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
            ":1: ", "does not exist"},
        {"past the end",
            "FILE \"album.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 "
            "00:03:00\n",
            ":4: ", "track 2 starts at 00:03:00, past the end of"},
        {"index going back",
            "FILE \"album.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:01:00\nTRACK 02 AUDIO\nINDEX 01 "
            "00:00:10\n",
            ":5: ", "lies before an earlier index"},
        {"no sound between",
            "FILE \"album.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:01:00\nTRACK 02 AUDIO\nINDEX 01 "
            "00:01:00\n",
            ":4: ", "that track has no sound"},
        {"not a sound file", "FILE \"album.cue\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
            ":1: ", "cannot be played"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sheet = WriteSheet("album.cue", c.text);
        std::string error;
        EXPECT_FALSE(AlbumSheet::Read(sheet, error));
        EXPECT_EQ(error.rfind(sheet + c.where, 0), 0u) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

// A FLAC file opened by itself: the sheet in its CUESHEET comment wins (it has the titles); a
// file with only a CUESHEET block gives its tracks, and one with neither gives no album.
TEST_F(AlbumSheetTest, AFlacFileCarriesItsOwnSheet)
{
    std::string error;
    EXPECT_FALSE(AlbumSheet::ReadEmbedded(m_flac, error));
    EXPECT_EQ(error, "");

    ASSERT_TRUE(test::AddFlacCueSheetBlock(m_flac, {0, 40 * kSamplesPerCdFrame}, kFileFrames));
    auto album = AlbumSheet::ReadEmbedded(m_flac, error);
    ASSERT_TRUE(album) << error;
    ASSERT_EQ(album->tracks.size(), 2u);
    EXPECT_EQ(album->sheetPath, m_flac);
    EXPECT_EQ(album->tracks[1].range, (SourceRange {40 * kSamplesPerCdFrame, kFileFrames}));
    EXPECT_EQ(album->tracks[1].title, "");

    // The comment names the file as it was called when it was written.
    ASSERT_TRUE(test::AddFlacComment(m_flac, "CUESHEET", AlbumSheetText("CDImage.wav")));
    album = AlbumSheet::ReadEmbedded(m_flac, error);
    ASSERT_TRUE(album) << error;
    ASSERT_EQ(album->tracks.size(), 3u);
    EXPECT_EQ(album->tracks[2].title, "よる");
    EXPECT_EQ(album->tracks[2].path, m_flac);
    EXPECT_EQ(album->tracks[2].range, (SourceRange {97 * kSamplesPerCdFrame, kFileFrames}));

    // A file that is no FLAC file has no sheet to carry.
    EXPECT_FALSE(AlbumSheet::ReadEmbedded(WriteSheet("other.flac", "not flac"), error));
    EXPECT_EQ(error, "");
}

// The tracks, queued one behind the other, share one stream: the output hears the file from the
// first track's INDEX 01 to its end, nothing missing or doubled, on one device start.
TEST_F(AlbumSheetTest, TheTracksPlayBackToBackBitForBit)
{
    std::string error;
    const auto album = AlbumSheet::Read(WriteSheet("album.cue", AlbumSheetText("album.flac")), error);
    ASSERT_TRUE(album) << error;

    ASSERT_TRUE(platform::SelectWaveOutput("wav:" + m_dir.File("heard.wav")));
    test::QueueOwner owner;
    CWaveFile file(&owner);
    ASSERT_TRUE(file.OpenPart(m_flac, album->tracks[0].range));
    EXPECT_EQ(file.GetLengthMs(), album->tracks[0].lengthMs);
    EXPECT_EQ(file.GetTitle(), "");
    ASSERT_TRUE(file.QueueNextPart(m_flac, album->tracks[1].range));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    for (std::size_t next = 2; next <= album->tracks.size(); ++next) {
        const auto change = owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(20));
        ASSERT_TRUE(change);
        ASSERT_EQ(change->wparam, CWaveOut::kNextSourcePlays) << "track " << next << " follows on";
        if (next < album->tracks.size()) {
            ASSERT_TRUE(file.QueueNextPart(m_flac, album->tracks[next].range));
        }
    }
    const auto end = owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(20));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->wparam, 0u);
    file.CloseFile();
    ASSERT_TRUE(platform::SelectWaveOutput("null"));

    const std::vector<std::uint8_t> heard = test::ReadFile(m_dir.File("heard.wav"));
    ASSERT_GT(heard.size(), 44u);
    EXPECT_TRUE(std::equal(heard.begin() + 44, heard.end(), m_samples.begin(), m_samples.end()));
}

TEST_F(AlbumSheetTest, ARangePastTheEndOfItsFileDoesNotOpen)
{
    CWaveFile file(nullptr);
    EXPECT_FALSE(file.OpenPart(m_flac, {kFileFrames, kFileFrames + 10}));
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.OpenPart(m_flac, {kFileFrames - 10, kFileFrames + 10}));
    EXPECT_EQ(file.m_dataLength.load(), 40u); // cut to the file's end
}

} // namespace
