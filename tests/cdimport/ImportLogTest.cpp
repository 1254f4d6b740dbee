// The import's log and outcome texts from the tracks' results.
#include "cdimport/ImportLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cdimport/ImportOutcome.h"

namespace {

using Status = TrackResult::Status;

// One track for each status but Suspicious, which VerifiedDisc covers. The numbers jump from 4 to
// 10 so that both one-digit and two-digit numbers get formatted. Tests index into this list and
// cut it with resize(2), so the order matters: data first, then the one written track, then the
// failures.
std::vector<TrackResult> MixedDisc()
{
    return {
        {1, " 1 ", " 1 .wav", 9000, 0, Status::Data, {}},
        {2, " 2 日本語", " 2 日本語.wav", 14700, 0x1A2B3C4D, Status::Ok, {}},
        {3, " 3 b", " 3 b.wav", 300, 0, Status::ReadError, {}},
        {4, " 4 c", " 4 c.wav", 75, 0, Status::WriteError, {}},
        {10, "10 d", "10 d.wav", 1, 0, Status::Stopped, {}},
    };
}

TEST(ImportLog, OneLinePerTrackAndTheTotals)
{
    // Header is filled by position: five texts and numbers first, then the members this test
    // leaves empty. An empty member adds no line to the log, so the track lines follow the titles
    // line directly.
    const ImportLog::Header header {"Tolvane Version 1.0", "2026-12-24 21:07:05 +0900", "/discs/a.cue",
        0x0A0B0C0D, "http://127.0.0.1:8080/~cddb/cddb.cgi  entry rock 0a0b0c0d", {}, {}, {}, {}};
    // The CRC is printed only for the written track. A failed track shows dashes and keeps its
    // file name, while a data track has neither column. The totals split the five tracks without
    // overlap: 1 ok, 1 read-error, 1 write-error, 1 stopped and 1 data.
    EXPECT_EQ(ImportLog::Text(header, MixedDisc()),
        "Tolvane Version 1.0\n"
        "date  2026-12-24 21:07:05 +0900\n"
        "drive  /discs/a.cue\n"
        "disc  0A0B0C0D\n"
        "titles  http://127.0.0.1:8080/~cddb/cddb.cgi  entry rock 0a0b0c0d\n"
        "track 01  sectors 9000  data\n"
        "track 02  sectors 14700  crc32 1A2B3C4D  ok  \" 2 日本語.wav\"\n"
        "track 03  sectors 300  crc32 --------  read-error  \" 3 b.wav\"\n"
        "track 04  sectors 75  crc32 --------  write-error  \" 4 c.wav\"\n"
        "track 10  sectors 1  crc32 --------  stopped  \"10 d.wav\"\n"
        "total  tracks 5  ok 1  suspicious 0  read-error 1  write-error 1  stopped 1  data 1\n");
}

// A verified import: the header tells how, each track line its checksums and verdict, the end
// how many tracks the database confirms and which read offset would match.
std::vector<TrackResult> VerifiedDisc()
{
    // Verdict and status vary independently here. Track 3 is a mismatch yet Ok, and has a read
    // offset that would match; track 2 is a mismatch with 3 suspicious sectors and no such offset;
    // track 4 was never read, so it has no verification at all.
    return {
        {1, " 1 a", " 1 a.wav", 9000, 0x11111111, Status::Ok,
            TrackVerification {0xA1, 0xA2, "accurate:12", {}, 0}},
        {2, " 2 b", " 2 b.wav", 9000, 0x22222222, Status::Suspicious,
            TrackVerification {0xB1, 0xB2, "mismatch", {}, 3}},
        {3, " 3 c", " 3 c.wav", 9000, 0x33333333, Status::Ok,
            TrackVerification {0xC1, 0xC2, "mismatch", 667, 0}},
        {4, " 4 d", " 4 d.wav", 9000, 0, Status::ReadError, {}},
    };
}

TEST(ImportLog, VerifiedTracks)
{
    // The sixth member holds finished lines, which the log prints unchanged and in this order
    // between the titles and the first track.
    ImportLog::Header header {"Tolvane", "now", "d.cue", 0x0A0B0C0D, "CD-Text",
        {"accuraterip  00015dce-00048e9b-08025603  tracks 4", "database  http://h/ar/x.bin",
            "read offset  +6", "mode  secure"},
        {}, {}, {}};
    // Only track 1 has an "accurate" verdict, and the failed track 4 still counts in the total,
    // hence 1 of 4. The closing offset line appears for track 3 alone, since track 2 mismatches
    // without an offset. Track 4 has no checksum or verdict columns.
    EXPECT_EQ(ImportLog::Text(header, VerifiedDisc()),
        "Tolvane\n"
        "date  now\n"
        "drive  d.cue\n"
        "disc  0A0B0C0D\n"
        "titles  CD-Text\n"
        "accuraterip  00015dce-00048e9b-08025603  tracks 4\n"
        "database  http://h/ar/x.bin\n"
        "read offset  +6\n"
        "mode  secure\n"
        "track 01  sectors 9000  crc32 11111111  arv1 000000A1  arv2 000000A2  ar accurate:12  suspicious 0  "
        "ok  \" 1 a.wav\"\n"
        "track 02  sectors 9000  crc32 22222222  arv1 000000B1  arv2 000000B2  ar mismatch  suspicious 3  "
        "suspicious  \" 2 b.wav\"\n"
        "track 03  sectors 9000  crc32 33333333  arv1 000000C1  arv2 000000C2  ar mismatch  suspicious 0  ok "
        " \" 3 c.wav\"\n"
        "track 04  sectors 9000  crc32 --------  read-error  \" 4 d.wav\"\n"
        "total  tracks 4  ok 2  suspicious 1  read-error 1  write-error 0  stopped 0  data 0\n"
        "accurate  1 of 4 tracks\n"
        "track 03  read offset +667 would match the database\n");
}

TEST(ImportLog, ANewLogReplacesTheOldOneWhole)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("tolvane-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / ImportLog::kFileName).string();
    // The old content is far longer than the new log, so writing over it without truncating would
    // leave a tail of x. The unnamed stream closes at the end of this statement, so the bytes are
    // on file before Write runs.
    std::ofstream(path) << std::string(5000, 'x');
    ASSERT_TRUE(ImportLog::Write(dir.string(), {}, MixedDisc()));
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_EQ(text.str(), ImportLog::Text({}, MixedDisc()));
    // One entry in the folder means that only the log itself is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file";

    // Write does not create a missing folder: it returns false and names the path on stderr. The
    // capture has to start before the call and ends when the text is fetched.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ImportLog::Write((dir / "missing").string(), {}, MixedDisc()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing/import.log"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ImportOutcome, StatusLineAndTheTracksNotWritten)
{
    std::vector<TrackResult> allWritten = MixedDisc();
    // Keeps the data track and the Ok track, so one track counts as imported and none as failed.
    allWritten.resize(2);
    const ImportOutcome complete = ImportOutcome::Of(allWritten);
    EXPECT_EQ(complete.statusText, "1 曲を取り込みました");
    EXPECT_EQ(complete.message, "") << "a skipped data track is no failure";

    // Of five tracks, one is written and three fail; the data track is in neither number.
    const ImportOutcome partial = ImportOutcome::Of(MixedDisc());
    EXPECT_EQ(partial.statusText, "1 曲を取り込みました（3 曲は失敗）");
    // The titles already carry their padded track number, so the message prints them as they are,
    // in disc order.
    EXPECT_EQ(partial.message,
        "取り込めなかった曲があります。\n"
        " 3 b：読み取りエラー\n"
        " 4 c：書き込みエラー\n"
        "10 d：中止");

    // Suspicious tracks count as failed; mismatches are named apart.
    const ImportOutcome verified = ImportOutcome::Of(VerifiedDisc());
    EXPECT_EQ(verified.statusText, "2 曲を取り込みました（2 曲は失敗）");
    // Track 2 stands in both lists, as a failure and as a mismatch. Track 3 was written and is
    // named only as a mismatch; track 4 has no verdict to compare and is named only as a failure.
    EXPECT_EQ(verified.message,
        "取り込めなかった曲があります。\n"
        " 2 b：読み取りが一致しないセクタあり（3 セクタ）\n"
        " 4 d：読み取りエラー\n"
        "\n"
        "AccurateRip のデータベースと一致しない曲があります。\n"
        " 2 b\n"
        " 3 c");
}

} // namespace

namespace {

// A disc whose range before track 1 was imported (written) or not (skipped), with a gap, codes
// and pre-emphasis.
std::vector<TrackResult> DiscWithHiddenAudio(const std::string& skipped)
{
    std::vector<TrackResult> tracks(3);
    // The status follows the reason word: without one the range counts as Ok, with one as Stopped.
    // The CRC and the 2 suspicious sectors stay set either way, so a test can see whether the log
    // leaves them out.
    tracks[0] = {0, " 0 a (hidden)", " 0 a (hidden).wav", 43850, 0x0A0A0A0A,
        skipped.empty() ? Status::Ok : Status::Stopped, TrackVerification {0, 0, "", {}, 2}};
    tracks[0].skipped = skipped;
    tracks[1] = {
        1, " 1 a", " 1 a.wav", 9000, 0x11111111, Status::Ok, TrackVerification {0xA1, 0xA2, "absent", {}, 0}};
    // The gap is as long as the hidden range, 43850 sectors, because it is the same stretch of the
    // disc seen from track 1.
    tracks[1].gapSectors = 43850;
    tracks[1].isrc = "JPK631400001";
    tracks[2] = {
        2, " 2 b", " 2 b.wav", 9000, 0x22222222, Status::Ok, TrackVerification {0xB1, 0xB2, "absent", {}, 0}};
    tracks[2].preEmphasis = true;
    return tracks;
}

TEST(ImportLog, HiddenAudioAndWhatTheDiscTells)
{
    ImportLog::Header header {"Tolvane", "now", "d.cue", 0x0A0B0C0D, "CD-Text", {"mode  secure"}};
    header.catalog = "4006381333931";
    const std::string text = ImportLog::Text(header, DiscWithHiddenAudio(""));
    // The adjacent literals form one string, so this also checks that the lines follow each other:
    // the catalog comes before the verification lines, and track 00 before track 01.
    EXPECT_NE(
        text.find("titles  CD-Text\ncatalog  4006381333931\nmode  secure\n"
                  "track 00  sectors 43850  crc32 0A0A0A0A  hidden  suspicious 2  ok  \" 0 a (hidden).wav\"\n"
                  "track 01  sectors 9000  gap 43850  isrc JPK631400001  crc32 11111111  arv1 000000A1"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("track 02  sectors 9000  pre-emphasis  crc32 22222222"), std::string::npos) << text;
    // The totals and the database's summary count the disc's tracks alone.
    EXPECT_NE(text.find("total  tracks 2  ok 2  suspicious 0  read-error 0"), std::string::npos) << text;
    // Both tracks are "absent" from the database, which counts as not confirmed.
    EXPECT_NE(text.find("accurate  0 of 2 tracks"), std::string::npos) << text;

    // The fixture's status is Stopped for all three words, so the text after "hidden" must come
    // from the reason word. The CRC, the suspicious count and the file name drop out of the line.
    for (const char* word : {"silent", "too-short", "read-error"}) {
        const std::string skipped = ImportLog::Text(header, DiscWithHiddenAudio(word));
        EXPECT_NE(skipped.find("track 00  sectors 43850  hidden  " + std::string(word) + "  not written\n"),
            std::string::npos)
            << skipped;
    }
}

TEST(ImportOutcome, NamesPreEmphasisAndNoHiddenFailure)
{
    std::vector<TrackResult> tracks = DiscWithHiddenAudio("read-error");
    // Even with a failed status, track 0 changes neither the count nor the message.
    tracks[0].status = Status::ReadError;
    const ImportOutcome outcome = ImportOutcome::Of(tracks);
    EXPECT_EQ(outcome.statusText, "2 曲を取り込みました");
    EXPECT_EQ(outcome.message, "プリエンファシス付きの曲があります\n 2 b");
    tracks[2].deEmphasized = true; // the file no longer has it
    EXPECT_EQ(ImportOutcome::Of(tracks).message, "");
}

// A full disk or quota is said in words of the program's own; any other reason in the C
// library's. The status line names the first cause, of a track or a file; the log the system's name.
TEST(ImportOutcome, AWriteErrorNamesItsCause)
{
    struct Case {
        int error;
        std::string text; // in the brackets
        const char* logName;
    };
    // ENOSPC and EDQUOT share one text for the user, but the log keeps them apart by name. The
    // strerror texts are taken at run time, so the test does not depend on the library's wording.
    const Case cases[] = {
        {ENOSPC, "ディスクの空きがありません", "ENOSPC"},
        {EDQUOT, "ディスクの空きがありません", "EDQUOT"},
        {EROFS, std::strerror(EROFS), "EROFS"},
        {EIO, std::strerror(EIO), "EIO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logName);
        std::vector<TrackResult> tracks = MixedDisc();
        // Index 3 is track 4, the one with the write error.
        tracks[3].writeErrno = c.error;
        const std::string cause = "（" + c.text + "）";
        const ImportOutcome outcome = ImportOutcome::Of(tracks);
        EXPECT_EQ(outcome.statusText, "1 曲を取り込みました（3 曲は失敗）。書き込みエラー" + cause);
        // The line breaks on both sides pin the whole line, between those of tracks 3 and 10.
        EXPECT_NE(outcome.message.find("\n 4 c：書き込みエラー" + cause + "\n"), std::string::npos)
            << outcome.message;
        EXPECT_EQ(ImportLog::TrackLine(tracks[3]),
            "track 04  sectors 75  crc32 --------  write-error  " + std::string(c.logName)
                + "  \" 4 c.wav\"");

        // Only the files beside the tracks failed: each says why, the status line the first reason.
        std::vector<TrackResult> written = MixedDisc();
        written.resize(2);
        // Three different reasons: the one under test, a second that must not reach the status
        // line, and 0, for which the file is named without brackets.
        const UnwrittenFile files[] = {{"a.cue", c.error}, {"a.m3u8", EACCES}, {"import.log", 0}};
        const ImportOutcome besides = ImportOutcome::Of(written, files);
        EXPECT_EQ(besides.statusText,
            "1 曲を取り込みました。書き込めなかったファイルがあります。書き込みエラー" + cause);
        EXPECT_EQ(besides.message,
            "書き込めなかったファイルがあります。\na.cue" + cause + "\na.m3u8（" + std::strerror(EACCES)
                + "）\nimport.log");
    }
}

// An earlier import's files are named after everything else; many are cut short with a count.
TEST(ImportOutcome, EarlierFilesAreNamedShortly)
{
    std::vector<TrackResult> written = MixedDisc();
    written.resize(2);
    const std::vector<std::string> few {" 1 a.wav", " 2 b.wav"};
    const ImportOutcome some = ImportOutcome::Of(written, {}, few);
    EXPECT_EQ(some.statusText, "1 曲を取り込みました");
    EXPECT_EQ(some.message, "以前の取込のファイルが残っています\n 1 a.wav\n 2 b.wav");

    std::vector<std::string> many;
    for (int n = 1; n <= 7; ++n)
        many.push_back(std::to_string(n) + ".flac");
    // Compares only what the earlier files add, by cutting off the length of the message without
    // them. Five of the seven names are shown and the other 2 are counted; a blank line separates
    // them from the failures.
    EXPECT_EQ(ImportOutcome::Of(MixedDisc(), {}, many)
                  .message.substr(ImportOutcome::Of(MixedDisc()).message.size()),
        "\n\n以前の取込のファイルが残っています\n1.flac\n2.flac\n3.flac\n4.flac\n5.flac\nほか 2 ファイル");
}

} // namespace
