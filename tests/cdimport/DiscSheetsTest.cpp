// The cue sheet and the playlist an import writes beside its files.
#include "cdimport/DiscSheets.h"

#include <gtest/gtest.h>

namespace {

cdimport::SheetDisc TwoTracks()
{
    cdimport::SheetDisc disc;
    disc.performer = "Orbe/Kast";
    disc.title = "Say \"when\"";
    disc.discId = 0x08025603;
    disc.tracks.resize(2);
    disc.tracks[0].number = 1;
    disc.tracks[0].fileName = " 1 Erste.wav";
    disc.tracks[0].title = "Erste";
    disc.tracks[1].number = 2;
    disc.tracks[1].fileName = " 2 Zwei\u201Dte.wav";
    disc.tracks[1].title = "Zwei\"te\nNacht";
    disc.tracks[1].performer = "Gast";
    return disc;
}

TEST(DiscSheets, CueSheet)
{
    EXPECT_EQ(cdimport::CueSheetText(TwoTracks()),
        "PERFORMER \"Orbe/Kast\"\n"
        "TITLE \"Say \u201Dwhen\u201D\"\n"
        "REM DISCID 08025603\n"
        "FILE \" 1 Erste.wav\" WAVE\n"
        "  TRACK 01 AUDIO\n"
        "    TITLE \"Erste\"\n"
        "    PERFORMER \"Orbe/Kast\"\n"
        "    INDEX 01 00:00:00\n"
        "FILE \" 2 Zwei\u201Dte.wav\" WAVE\n"
        "  TRACK 02 AUDIO\n"
        "    TITLE \"Zwei\u201Dte Nacht\"\n"
        "    PERFORMER \"Gast\"\n"
        "    INDEX 01 00:00:00\n");
}

// What the disc and the database add: each line only where it is known.
TEST(DiscSheets, CatalogueFlagsAndIsrc)
{
    cdimport::SheetDisc disc = TwoTracks();
    disc.catalog = "4988002123456";
    disc.musicBrainzDiscId = "IeldkVfIh1wep_M8CMuDvA0nQ7Q-";
    disc.tracks[0].isrc = "JPA123456789";
    disc.tracks[0].preEmphasis = true;
    disc.tracks[1].digitalCopy = true;
    const std::string text = cdimport::CueSheetText(disc);
    EXPECT_EQ(text.substr(0, text.find("FILE")),
        "CATALOG 4988002123456\n"
        "PERFORMER \"Orbe/Kast\"\n"
        "TITLE \"Say \u201Dwhen\u201D\"\n"
        "REM DISCID 08025603\n"
        "REM MUSICBRAINZ_DISCID IeldkVfIh1wep_M8CMuDvA0nQ7Q-\n");
    EXPECT_NE(text.find("    PERFORMER \"Orbe/Kast\"\n    FLAGS PRE\n    ISRC JPA123456789\n    INDEX 01"),
        std::string::npos);
    EXPECT_NE(text.find("    PERFORMER \"Gast\"\n    FLAGS DCP\n    INDEX 01"), std::string::npos);
}

TEST(DiscSheets, PlaylistAndNames)
{
    EXPECT_EQ(cdimport::PlaylistText(TwoTracks()), " 1 Erste.wav\n 2 Zwei\u201Dte.wav\n");
    // The names follow the WAV files' rules: nothing that could leave the folder.
    EXPECT_EQ(cdimport::SheetFileName(TwoTracks(), ".cue"), "Orbe\uFF0FKast - Say \u201Dwhen\u201D.cue");
    EXPECT_EQ(cdimport::SheetFileName(TwoTracks(), ".m3u8"), "Orbe\uFF0FKast - Say \u201Dwhen\u201D.m3u8");
}

} // namespace

// A gap lies at the end of the previous track's file: its track begins there with INDEX 00 at the
// gap's start, and INDEX 01 opens its own file. Audio hidden before track 1 is a file that holds
// track 1's gap alone. A gap whose previous file was not written is left out.
TEST(DiscSheets, GapsInThePreviousFile)
{
    cdimport::SheetDisc disc;
    disc.performer = "P";
    disc.title = "T";
    disc.discId = 0x01020304;
    const auto add = [&](int number, std::uint32_t frames, std::uint32_t gap) {
        cdimport::SheetTrack& track = disc.tracks.emplace_back();
        track.number = number;
        track.fileName = std::to_string(number) + ".wav";
        track.title = "t" + std::to_string(number);
        track.frames = frames;
        track.gapFrames = gap;
    };
    add(0, 43850, 0);
    add(1, 9000, 43850);
    add(2, 4500, 152);
    add(4, 3000, 75); // track 3 was not written
    const std::string text = cdimport::CueSheetText(disc);
    EXPECT_EQ(text.substr(text.find("FILE")),
        "FILE \"0.wav\" WAVE\n"
        "  TRACK 01 AUDIO\n"
        "    TITLE \"t1\"\n"
        "    PERFORMER \"P\"\n"
        "    INDEX 00 00:00:00\n"
        "FILE \"1.wav\" WAVE\n"
        "    INDEX 01 00:00:00\n"
        "  TRACK 02 AUDIO\n"
        "    TITLE \"t2\"\n"
        "    PERFORMER \"P\"\n"
        "    INDEX 00 01:57:73\n" // 9000 - 152 frames
        "FILE \"2.wav\" WAVE\n"
        "    INDEX 01 00:00:00\n"
        "FILE \"4.wav\" WAVE\n"
        "  TRACK 04 AUDIO\n"
        "    TITLE \"t4\"\n"
        "    PERFORMER \"P\"\n"
        "    INDEX 01 00:00:00\n");
    EXPECT_EQ(cdimport::PlaylistText(disc), "0.wav\n1.wav\n2.wav\n4.wav\n");
}
