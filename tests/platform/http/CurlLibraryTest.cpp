// Loading libcurl at the first request: the real library binds every entry point; a missing
// library, or one that is not libcurl, is a reason in words, never a crash.
#include "platform/http/CurlLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::CurlLibrary;

TEST(CurlLibraryTest, LoadsTheBuildsLibcurl)
{
    std::string reason;
    const std::unique_ptr<CurlLibrary> curl = CurlLibrary::Load(CurlLibrary::kSoname, reason);
    ASSERT_NE(curl, nullptr) << reason;
    EXPECT_STREQ(curl->easyStrerror(CURLE_OK), "No error");
    const CurlLibrary* shared = CurlLibrary::Shared(reason);
    ASSERT_NE(shared, nullptr) << reason;
    EXPECT_EQ(CurlLibrary::Shared(reason), shared);
}

TEST(CurlLibraryTest, ALibraryThatCannotServeIsAReason)
{
    struct Case {
        const char* soname;
        std::string reasonStart;
    };
    const Case cases[] = {
        {"libtolvane-no-such-library.so.0", "cannot load libtolvane-no-such-library.so.0: "},
        // Present on every machine that builds the program, and no libcurl.
        {"libz.so.1", "libz.so.1 has no curl_global_init"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(CurlLibrary::Load(c.soname, reason), nullptr) << c.soname;
        EXPECT_EQ(reason.substr(0, c.reasonStart.size()), c.reasonStart) << reason;
    }
}

} // namespace
