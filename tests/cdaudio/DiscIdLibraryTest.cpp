// libdiscid is opened by name at the first disc id: the real one binds every entry point; a
// missing library and one without the entry points give the reason and no table.
#include "cdaudio/DiscIdLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cdaudio::DiscIdLibrary;

TEST(DiscIdLibrary, RealLibraryBindsAndOthersAreRefusedWithTheReason)
{
    std::string reason;
    const auto real = DiscIdLibrary::Load(DiscIdLibrary::kSoname, reason);
    ASSERT_NE(real, nullptr) << reason;
    DiscId* disc = real->newDisc();
    ASSERT_NE(disc, nullptr);
    real->free(disc);

    const struct {
        const char* library;
        const char* expected;
    } cases[] = {
        {"libtolvane-missing.so.7", "cannot load libtolvane-missing.so.7: "},
        {"libz.so.1", "libz.so.1 has no discid_new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        reason.clear();
        EXPECT_EQ(DiscIdLibrary::Load(c.library, reason), nullptr);
        EXPECT_NE(reason.find(c.expected), std::string::npos) << reason;
    }
}

} // namespace
