// libsndfile and ISA-L are opened by name at their first use: the real ones bind every entry point;
// a missing library, a file that is no library and one without the entry points give the reason
// and no table.
#include <gtest/gtest.h>

#include <string>

#include "engine/IsalLibrary.h"
#include "engine/SndFileLibrary.h"
#include "tests/support/WavWriter.h"

namespace {

template <class Library> void ExpectRefused(const std::string& name, const std::string& expected)
{
    std::string reason;
    EXPECT_EQ(Library::Load(name.c_str(), reason), nullptr);
    EXPECT_NE(reason.find(expected), std::string::npos) << reason;
}

TEST(CodecLibrary, RealLibrariesBindAndOthersAreRefusedWithTheReason)
{
    std::string reason;
    const auto sndfile = SndFileLibrary::Load(SndFileLibrary::kSoname, reason);
    ASSERT_NE(sndfile, nullptr) << reason;
    EXPECT_EQ(std::string(sndfile->strerror(nullptr)), "No Error.");
    const auto isal = IsalLibrary::Load(IsalLibrary::kSoname, reason);
    ASSERT_NE(isal, nullptr) << reason;
    EXPECT_EQ(isal->crc32GzipRefl(0, reinterpret_cast<const unsigned char*>("123456789"), 9), 0xCBF43926u);

    test::TempDir dir;
    const std::string notElf = dir.File("libsndfile.so.1");
    ASSERT_TRUE(test::WriteFile(notElf, std::vector<std::uint8_t>(64, 'x')));
    struct Case {
        const char* name;
        std::string library;
        std::string sndfileReason;
        std::string isalReason;
    };
    const Case cases[] = {
        {"missing", "libtolvane-missing.so.7",
            "cannot load libtolvane-missing.so.7: ", "cannot load libtolvane-missing.so.7: "},
        {"not a library", notElf, "cannot load " + notElf + ": ", "cannot load " + notElf + ": "},
        {"another library", "libz.so.1", "libz.so.1 has no sf_open_fd", "libz.so.1 has no crc32_gzip_refl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused<SndFileLibrary>(c.library, c.sndfileReason);
        ExpectRefused<IsalLibrary>(c.library, c.isalReason);
    }
}

} // namespace
