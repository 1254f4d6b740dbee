// The import's log and outcome texts from the tracks' results.
#include "cdimport/ImportLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cdimport/ImportOutcome.h"

namespace {

using Status = TrackResult::Status;

std::vector<TrackResult> MixedDisc()
{
    return {
        {1, " 1 ", " 1 .wav", 9000, 0, Status::Data},
        {2, " 2 日本語", " 2 日本語.wav", 14700, 0x1A2B3C4D, Status::Ok},
        {3, " 3 b", " 3 b.wav", 300, 0, Status::ReadError},
        {4, " 4 c", " 4 c.wav", 75, 0, Status::WriteError},
        {10, "10 d", "10 d.wav", 1, 0, Status::Stopped},
    };
}

TEST(ImportLog, OneLinePerTrackAndTheTotals)
{
    const ImportLog::Header header {"Tolvane Version 1.0", "2026-12-24 21:07:05 +0900", "/discs/a.cue",
        0x0A0B0C0D, "http://127.0.0.1:8080/~cddb/cddb.cgi  entry rock 0a0b0c0d"};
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
        "total  tracks 5  ok 1  read-error 1  write-error 1  stopped 1  data 1\n");
}

TEST(ImportLog, ANewLogReplacesTheOldOneWhole)
{
    const auto dir = std::filesystem::temp_directory_path() / ("tolvane-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / ImportLog::kFileName).string();
    std::ofstream(path) << std::string(5000, 'x');
    ASSERT_TRUE(ImportLog::Write(dir.string(), {}, MixedDisc()));
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_EQ(text.str(), ImportLog::Text({}, MixedDisc()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file";

    testing::internal::CaptureStderr();
    EXPECT_FALSE(ImportLog::Write((dir / "missing").string(), {}, MixedDisc()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing/import.log"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ImportOutcome, StatusLineAndTheTracksNotWritten)
{
    std::vector<TrackResult> allWritten = MixedDisc();
    allWritten.resize(2);
    const ImportOutcome complete = ImportOutcome::Of(allWritten);
    EXPECT_EQ(complete.statusText, "1 曲を取り込みました");
    EXPECT_EQ(complete.message, "") << "a skipped data track is no failure";

    const ImportOutcome partial = ImportOutcome::Of(MixedDisc());
    EXPECT_EQ(partial.statusText, "1 曲を取り込みました（3 曲は失敗）");
    EXPECT_EQ(partial.message,
        "取り込めなかった曲があります。\n"
        " 3 b：読み取りエラー\n"
        " 4 c：書き込みエラー\n"
        "10 d：中止");
}

} // namespace
