#include "platform/ui/qt/print/PrintModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/WavWriter.h"

namespace {

namespace fs = std::filesystem;

// The program finds its module beside itself (the build tree), else in <prefix>/lib/tolvane for a
// program in <prefix>/bin; where there is none, the installed place is the one named.
TEST(PrintModule, IsLookedForBesideTheProgramThenWhereItIsInstalled)
{
    const std::string name = fs::path(TOLVANE_TEST_PRINT_MODULE).filename().string();
    test::TempDir dir;
    const fs::path root = dir.Path();
    struct Case {
        const char* name;
        const char* program; // under root
        std::vector<const char*> modules; // folders under root that hold a module file
        const char* folderOfTheName; // a folder under root holding a folder of the module's name
        const char* found; // the folder under root of the path returned
    };
    const Case cases[] = {
        {"beside the program", "build/app/tolvane", {"build/app"}, nullptr, "build/app"},
        {"installed", "usr/bin/tolvane", {"usr/lib/tolvane"}, nullptr, "usr/lib/tolvane"},
        {"both: the program's folder wins", "opt/bin/tolvane", {"opt/bin", "opt/lib/tolvane"}, nullptr,
            "opt/bin"},
        {"none: the installed place", "local/bin/tolvane", {}, nullptr, "local/lib/tolvane"},
        {"a folder of that name is no module", "srv/bin/tolvane", {}, "srv/bin", "srv/lib/tolvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories((root / c.program).parent_path());
        for (const char* folder : c.modules) {
            fs::create_directories(root / folder);
            ASSERT_TRUE(test::WriteFile((root / folder / name).string(), {}));
        }
        if (c.folderOfTheName != nullptr)
            fs::create_directories(root / c.folderOfTheName / name);
        EXPECT_EQ(platform::PrintModule::PathFor(root / c.program), (root / c.found / name).string());
    }
}

// The build tree's program has its module beside it, and that module loads.
TEST(PrintModule, TheBuiltProgramFindsTheBuiltModule)
{
    const std::string path = platform::PrintModule::PathFor(TOLVANE_TEST_PROGRAM);
    EXPECT_EQ(fs::canonical(path), fs::canonical(TOLVANE_TEST_PRINT_MODULE));
    std::string reason;
    EXPECT_NE(platform::PrintModule::Load(path, reason), nullptr) << reason;
}

} // namespace
