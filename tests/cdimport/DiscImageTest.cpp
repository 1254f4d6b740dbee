// The image-and-cue import's sheet and CUESHEET block, from a table of contents given by hand: the
// gaps the table knows become INDEX 00 in the one file, the first track's lies before the file.
#include "cdimport/DiscImage.h"

#include <gtest/gtest.h>

#include "cdaudio/DiscToc.h"

namespace {

// Three audio tracks and a data session. Addresses are absolute (sector 0 is 150).
cdaudio::DiscToc ThreeTracksAndData()
{
    cdaudio::DiscToc toc;
    toc.firstAudio = 1;
    toc.lastAudio = 3;
    toc.mcn = "4988002123456";
    // The data track of session 2 lies past the audio's end at 5000 and must add nothing to the
    // image. A gap's length is the track's start less the gap's start: 1150 - 1075 = 75 sectors
    // for track 2, 2150 - 2140 = 10 for track 3.
    toc.tracks = {
        {1, 150, 1150, 0x2, 1, true, 100, ""}, // a gap the file does not hold
        {2, 1150, 2150, 0x1, 1, true, 1075, "JPA123456789"}, // one second of gap
        {3, 2150, 5000, 0x0, 1, true, 2140, ""},
        {4, 16400, 17000, 0x4, 2, false, 0, ""},
    };
    return toc;
}

cdimport::SheetDisc Titles()
{
    cdimport::SheetDisc disc;
    disc.performer = "Orbe";
    disc.title = "Nacht";
    disc.discId = 0x08025603;
    disc.tracks.resize(3);
    const char* titles[] = {"Erste", "Zwei", "Dritte"};
    for (int n = 1; n <= 3; ++n) {
        disc.tracks[static_cast<std::size_t>(n - 1)].number = n;
        disc.tracks[static_cast<std::size_t>(n - 1)].title = titles[n - 1];
    }
    // Tracks 1 and 3 keep an empty performer, so the sheet has to give them the disc's.
    disc.tracks[1].performer = "Gast";
    return disc;
}

TEST(DiscImage, SheetOfTheOneFile)
{
    const cdimport::DiscImage image = cdimport::MakeDiscImage(ThreeTracksAndData(), Titles());
    EXPECT_EQ(image.fileName, "Orbe - Nacht.flac");
    // 5000 - 150: the file runs from the first audio track's start to the last one's end.
    EXPECT_EQ(image.sectors, 4850u);
    EXPECT_EQ(image.starts, (std::vector<std::uint32_t> {0, 1000, 2000}));
    const std::string text = cdimport::ImageCueSheetText(image);
    // Times are minutes, seconds and frames, 75 to the second, counted from the file's start.
    // Track 2 starts at 1150 - 150 = 1000 = 13 * 75 + 25, its gap at 1075 - 150 = 925 = 12 * 75 +
    // 25.
    EXPECT_EQ(text,
        "CATALOG 4988002123456\n"
        "PERFORMER \"Orbe\"\n"
        "TITLE \"Nacht\"\n"
        "REM DISCID 08025603\n"
        "FILE \"Orbe - Nacht.flac\" WAVE\n"
        "  TRACK 01 AUDIO\n"
        "    TITLE \"Erste\"\n"
        "    PERFORMER \"Orbe\"\n"
        "    FLAGS DCP\n"
        "    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n"
        "    TITLE \"Zwei\"\n"
        "    PERFORMER \"Gast\"\n"
        "    FLAGS PRE\n"
        "    ISRC JPA123456789\n"
        "    INDEX 00 00:12:25\n"
        "    INDEX 01 00:13:25\n"
        "  TRACK 03 AUDIO\n"
        "    TITLE \"Dritte\"\n"
        "    PERFORMER \"Orbe\"\n"
        "    INDEX 00 00:26:40\n"
        "    INDEX 01 00:26:50\n");
    // The byte order mark belongs to the file's bytes alone; the text form goes without it.
    EXPECT_EQ(cdimport::ImageCueSheetFile(image), "\xEF\xBB\xBF" + text);
}

TEST(DiscImage, CueSheetBlockInSamples)
{
    const FlacCueSheet sheet
        = cdimport::ImageFlacCueSheet(cdimport::MakeDiscImage(ThreeTracksAndData(), Titles()));
    EXPECT_EQ(sheet.catalog, "4988002123456");
    EXPECT_EQ(sheet.leadIn, 150u * 588);
    // The loop below indexes these tracks, so a wrong count has to end the test here.
    ASSERT_EQ(sheet.tracks.size(), 3u);
    struct Expected {
        std::uint64_t offset;
        std::vector<std::pair<int, std::uint64_t>> indices;
    };
    // A track's offset is where its gap starts, and its indices count from there: for track 2, 925
    // + 75 = 1000 sectors, the start the sheet gives. The factor 588 turns sectors into samples.
    const std::vector<Expected> expected = {
        {0, {{1, 0}}},
        {925u * 588, {{0, 0}, {1, 75u * 588}}},
        {1990u * 588, {{0, 0}, {1, 10u * 588}}},
    };
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        const FlacCueSheet::Track& track = sheet.tracks[k];
        EXPECT_EQ(track.number, k + 1);
        EXPECT_EQ(track.offset, expected[k].offset);
        std::vector<std::pair<int, std::uint64_t>> indices;
        for (const FlacCueSheet::Index& index : track.indices)
            indices.emplace_back(index.number, index.offset);
        EXPECT_EQ(indices, expected[k].indices);
    }
    EXPECT_EQ(sheet.tracks[1].isrc, "JPA123456789");
    EXPECT_TRUE(sheet.tracks[1].preEmphasis);
}

} // namespace
