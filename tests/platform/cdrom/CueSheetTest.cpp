/*
 * Runs the cue sheet parser on one good sheet and on a table of bad ones. Parse gets the text
 * itself and a name that serves for messages, so no file is read. It gives back either a sheet or
 * an empty result with the reason in the error string. Times written mm:ss:ff come out as frame
 * counts at 75 to the second.
 */
#include "platform/cdrom/CueSheet.h"

#include <gtest/gtest.h>

namespace {

using platform::CueSheet;

TEST(CueSheet, ReadsEveryCommandItUses)
{
    // The text opens with a UTF-8 byte order mark and its lines end in CR LF. Neither may stick to
    // a command or a value: a mark left in front of REM would make it an unknown command.
    const char* text = "\xEF\xBB\xBF"
                       "REM GENRE Test\r\n"
                       "TITLE \"The Disc\"\r\n"
                       "PERFORMER Someone\r\n"
                       "REM COMPOSER \"A Composer\"\r\n"
                       "CDTEXTFILE \"disc.cdt\"\r\n"
                       "FILE \"audio one.bin\" BINARY\r\n"
                       "  TRACK 01 AUDIO\r\n"
                       "    FLAGS DCP PRE\r\n"
                       "    TITLE \"First\"\r\n"
                       "    INDEX 01 00:00:00\r\n"
                       "  TRACK 02 AUDIO\r\n"
                       "    PREGAP 00:01:00\r\n"
                       "    INDEX 00 00:04:10\r\n"
                       "    INDEX 01 00:05:00\r\n"
                       "    INDEX 02 00:06:00\r\n"
                       "    POSTGAP 00:00:30\r\n"
                       "FILE b.wav WAVE\r\n"
                       "  TRACK 03 AUDIO\r\n"
                       "    MESSAGE \"Hi there\"\r\n"
                       "    INDEX 01 01:00:74\r\n"
                       "REM SESSION 02\r\n"
                       "FILE data.bin MOTOROLA\r\n"
                       "  TRACK 04 MODE1/2048\r\n"
                       "    INDEX 01 00:00:00\r\n";
    std::string error;
    const auto sheet = CueSheet::Parse(text, "x.cue", error);
    ASSERT_TRUE(sheet) << error;

    EXPECT_EQ(sheet->discTexts[CueSheet::Title], "The Disc");
    EXPECT_EQ(sheet->discTexts[CueSheet::Performer], "Someone");
    // The composer arrives in a REM line, so the parser cannot skip remarks unread; REM SESSION
    // further down carries data as well.
    EXPECT_EQ(sheet->discTexts[CueSheet::Composer], "A Composer");
    EXPECT_EQ(sheet->cdTextFile, "disc.cdt");
    ASSERT_EQ(sheet->files.size(), 3u);
    EXPECT_EQ(sheet->files[0].name, "audio one.bin");
    EXPECT_EQ(sheet->files[1].type, CueSheet::FileType::Wave);
    EXPECT_EQ(sheet->files[2].type, CueSheet::FileType::Motorola);

    ASSERT_EQ(sheet->tracks.size(), 4u);
    const auto& t1 = sheet->tracks[0];
    // DCP and PRE set one bit each.
    EXPECT_EQ(t1.flags, 0x3);
    EXPECT_EQ(t1.texts[CueSheet::Title], "First");
    const auto& t2 = sheet->tracks[1];
    // PREGAP is a length, kept apart from INDEX 00, which is a position in the file. Here they are
    // 75 frames and 4 * 75 + 10 = 310.
    EXPECT_EQ(t2.pregap, 75u);
    EXPECT_EQ(t2.index0, 4 * 75u + 10);
    EXPECT_EQ(t2.index1, 5 * 75u);
    EXPECT_EQ(t2.postgap, 30u);
    const auto& t3 = sheet->tracks[2];
    // Files are numbered from 0, so b.wav is 1. The time 01:00:74 uses the highest frame number
    // allowed and gives 60 * 75 + 74 = 4574.
    EXPECT_EQ(t3.file, 1);
    EXPECT_EQ(t3.index1, 4500u + 74);
    EXPECT_EQ(t3.texts[CueSheet::Message], "Hi there");
    // Tracks belong to session 1 until a REM SESSION line says otherwise; the one in this sheet
    // affects just track 4.
    EXPECT_EQ(t3.session, 1);
    const auto& t4 = sheet->tracks[3];
    EXPECT_FALSE(t4.audio);
    EXPECT_EQ(t4.sectorSize, 2048u);
    EXPECT_EQ(t4.session, 2);
}

TEST(CueSheet, RefusesMalformedSheetsNamingTheLine)
{
    struct Case {
        const char* text;
        int line;
        const char* problem;
    };
    const Case cases[] = {
        {"TRACK 01 AUDIO\n", 1, "TRACK before any FILE"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:60:00\n", 3, "not mm:ss:ff"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", 3, "not mm:ss:ff"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 03 AUDIO\n", 4, "does not follow"},
        {"FILE a.bin BINARY\nTRACK 00 AUDIO\n", 2, "not 1 to 99"},
        {"FILE a.bin BINARY\nTRACK 100 AUDIO\n", 2, "not 1 to 99"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nTRACK 02 AUDIO\n", 3, "has no INDEX 01"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\n", 2, "has no INDEX 01"},
        {"FILE a.mp3 MP3\n", 1, "unsupported file type"},
        {"FILE a.bin BINARY\nTRACK 01 CDG\n", 2, "unsupported track mode"},
        {"FILE a.wav WAVE\nTRACK 01 MODE1/2352\n", 2, "data track cannot live in a WAVE file"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:10:00\nTRACK 02 AUDIO\nINDEX 01 00:05:00\n", 5,
            "before an earlier index"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 00 00:00:00\n", 4, "out of order"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nPREGAP 00:02:00\n", 4,
            "PREGAP belongs before"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nPOSTGAP 00:02:00\n", 3, "POSTGAP belongs after"},
        {"TITLE \"open\nFILE a.bin BINARY\n", 1, "not closed"},
        {"FROBNICATE\n", 1, "unknown command"},
        {"REM SESSION 02\nFILE a.bin BINARY\n", 1, "does not follow session"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nREM SESSION 03\n", 4,
            "does not follow session"},
        {"FILE a.bin BINARY\nFILE b.bin BINARY\n", 2, "has no TRACK"},
        {"REM only a remark\n", 2, "no TRACK"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nFLAGS LOUD\n", 3, "unknown flag"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nTITLE two words\n", 3, "takes one text"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CueSheet::Parse(c.text, "bad.cue", error)) << c.text;
        EXPECT_NE(error.find("bad.cue:" + std::to_string(c.line) + ": "), std::string::npos)
            << c.text << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.text << error;
    }
}

} // namespace
