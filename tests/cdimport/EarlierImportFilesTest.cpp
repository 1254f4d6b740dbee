// The sound files of an earlier import: WAV and FLAC files, in any case of their extension, that
// this import did not write; never its own, a temporary file, a folder or a link.
#include "cdimport/EarlierImportFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/WavWriter.h"

namespace {

namespace fs = std::filesystem;

TEST(EarlierImportFiles, OnlyPlainSoundFilesThisImportDidNotWrite)
{
    const test::TempDir dir;
    for (const char* name : {" 1 a.wav", " 2 b.wav", " 1 a.flac", "OLD.WAV", " 2 b.flac.part-1-0",
             "cover.jpg", "Artist - Album.cue", "Artist - Album.m3u8", "import.log"})
        ASSERT_TRUE(test::WriteFile(dir.File(name), std::vector<std::uint8_t> {1}));
    fs::create_directory(dir.File("folder.wav"));
    fs::create_symlink(dir.File(" 1 a.flac"), dir.File("link.flac"));
    const std::vector<std::string> written {" 1 a.wav", " 2 b.wav"};
    EXPECT_EQ(cdimport::EarlierImportFiles(dir.Path(), written),
        (std::vector<std::string> {" 1 a.flac", "OLD.WAV"}));
    EXPECT_TRUE(cdimport::EarlierImportFiles(dir.File("missing"), written).empty());
}

} // namespace
