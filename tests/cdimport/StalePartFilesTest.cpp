// The temporary files that killed imports leave behind: only those of ended processes, and only
// names exactly of the temporary form, go.
#include "cdimport/StalePartFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/path/PartFileName.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/WavWriter.h"

namespace {

namespace fs = std::filesystem;

TEST(StalePartFiles, RemovesOnlyPlainFilesOfEndedProcessesNamedExactlySo)
{
    const test::TempDir dir;
    const std::string gone = std::to_string(test::PidOfEndedProcess());
    const std::string self = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    const std::vector<Case> files = {
        {" 3 z.wav.part-" + gone + "-2", true},
        {"Artist - Album.cue.part-" + gone + "-0", true},
        {"a.flac.part-" + gone + "-4294967295", true},
        {" 3 z.wav.part-" + self + "-2", false}, // this process still runs
        {" 3 z.wav.part-1-2", false}, // so does init, which we may not signal
        {".part-" + gone + "-2", false}, // no target name
        {" 3 z.wav.part-" + gone, false},
        {" 3 z.wav.part-" + gone + "-", false},
        {" 3 z.wav.part-" + gone + "-2x", false},
        {" 3 z.wav.part-" + gone + "-2-1", false},
        {" 3 z.wav.part-0" + gone + "-2", false},
        {" 3 z.wav.part-+" + gone + "-2", false},
        {" 3 z.wav.part-" + gone + "-02", false},
        {" 3 z.wav.part-" + gone + "-4294967296", false}, // more than the counter holds
        {" 3 z.wav.part-0-2", false},
        {" 3 z.wav.part", false},
        {" 3 z.wav", false},
    };
    for (const Case& c : files)
        ASSERT_TRUE(test::WriteFile(dir.File(c.name), std::vector<std::uint8_t> {1})) << c.name;
    // Only plain files: not a folder, a link (nor what it points to) or a file in a sub-folder.
    const std::string folder = "d.part-" + gone + "-1";
    const std::string link = "l.part-" + gone + "-1";
    ASSERT_EQ(::mkdir(dir.File(folder).c_str(), 0777), 0);
    ASSERT_TRUE(test::WriteFile(dir.File(folder) + "/" + folder, std::vector<std::uint8_t> {1}));
    ASSERT_EQ(::symlink((" 3 z.wav.part-" + self + "-2").c_str(), dir.File(link).c_str()), 0);

    std::vector<std::string> removed = cdimport::RemoveStalePartFiles(dir.Path());

    std::vector<std::string> expected;
    for (const Case& c : files) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(dir.File(c.name)), !c.removed);
        if (c.removed)
            expected.push_back(c.name);
    }
    EXPECT_TRUE(fs::is_symlink(dir.File(link)));
    EXPECT_TRUE(fs::exists(dir.File(folder) + "/" + folder));
    std::sort(removed.begin(), removed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    EXPECT_TRUE(cdimport::RemoveStalePartFiles(dir.File("no such folder")).empty());
}

TEST(StalePartFiles, TheWritersNamesAreRecognised)
{
    EXPECT_EQ(platform::PartFileOwner(platform::PartFileName(" 1 a.wav", 22004, 2)), 22004);
    const std::string longest = platform::PartFileName("x", 2147483647, 4294967295u);
    EXPECT_EQ(longest.size(), 1 + platform::kMaxPartSuffixBytes);
    EXPECT_EQ(platform::PartFileOwner(longest), 2147483647);
}

} // namespace
