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
    disc.tracks = {{1, " 1 Erste.wav", "Erste", ""}, {2, " 2 Zwei\u201Dte.wav", "Zwei\"te\nNacht", "Gast"}};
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

TEST(DiscSheets, PlaylistAndNames)
{
    EXPECT_EQ(cdimport::PlaylistText(TwoTracks()), " 1 Erste.wav\n 2 Zwei\u201Dte.wav\n");
    // The names follow the WAV files' rules: nothing that could leave the folder.
    EXPECT_EQ(cdimport::SheetFileName(TwoTracks(), ".cue"), "Orbe\uFF0FKast - Say \u201Dwhen\u201D.cue");
    EXPECT_EQ(cdimport::SheetFileName(TwoTracks(), ".m3u8"), "Orbe\uFF0FKast - Say \u201Dwhen\u201D.m3u8");
}

} // namespace
