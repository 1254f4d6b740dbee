// Which server and hello the client uses, from defaults, the profile and the command line.
#include "cdaudio/CddbSettings.h"

#include <gtest/gtest.h>

#include "platform/system/UserIdentity.h"

namespace {

using cdaudio::CddbOverrides;
using cdaudio::ResolveCddbSettings;

// Resolves the client settings from different sets of overrides and checks which source wins for
// each field. With nothing set the defaults apply, a profile value replaces its default unless it
// is empty or unusable, and a command-line URL goes before the profile's. The user and host
// defaults come from the machine running the test, so the expected values are worked out with the
// same platform calls.
TEST(CddbSettings, DefaultsWithoutProfile)
{
    const auto settings = ResolveCddbSettings({});
    EXPECT_EQ(settings.serverUrl, "http://gnudb.gnudb.org/~cddb/cddb.cgi");
    // The protocol's convention: the login and the machine's host name.
    EXPECT_EQ(settings.helloUser, platform::LoginName().empty() ? "Pelloma" : platform::LoginName());
    EXPECT_EQ(settings.helloHost, platform::HostName().empty() ? "Vorplex" : platform::HostName());
    EXPECT_EQ(settings.clientName, "tolvane");
    EXPECT_EQ(settings.clientVersion, "1.0");
    EXPECT_EQ(settings.protoLevel, 6);
}

TEST(CddbSettings, ProfileAndCommandLine)
{
    CddbOverrides overrides;
    overrides.serverUrl = "http://profile/~cddb/cddb.cgi";
    overrides.helloUser = "me@example.org";
    overrides.helloHost = "";
    overrides.protoLevel = "5";
    auto settings = ResolveCddbSettings(overrides);
    EXPECT_EQ(settings.serverUrl, "http://profile/~cddb/cddb.cgi");
    EXPECT_EQ(settings.helloUser, "me@example.org");
    EXPECT_EQ(settings.helloHost, ResolveCddbSettings({}).helloHost); // an empty value counts as absent
    EXPECT_EQ(settings.protoLevel, 5);

    // The profile's URL is still set here, which makes this a test of precedence and not just of
    // the field being read.
    overrides.commandLineUrl = "http://127.0.0.1:1/~cddb/cddb.cgi";
    EXPECT_EQ(ResolveCddbSettings(overrides).serverUrl, "http://127.0.0.1:1/~cddb/cddb.cgi");
}

TEST(CddbSettings, UnusableProtoLevelKeepsTheDefault)
{
    // 0 and 7 lie just outside the accepted levels; the others are not plain whole numbers, apart
    // from the last, whose twenty digits overflow 64 bits.
    for (const char* text : {"0", "7", "-1", "6x", "two", " 3", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        CddbOverrides overrides;
        overrides.protoLevel = text;
        EXPECT_EQ(ResolveCddbSettings(overrides).protoLevel, 6);
    }
}

} // namespace
