// Values of the profile that cannot be used: each keeps its default and stderr names its key.
#include <gtest/gtest.h>

#include <string>

#include "cdaudio/CddbSettings.h"
#include "rip/RipSettings.h"
#include "tests/support/MemoryProfile.h"

namespace {

// The three values are well formed as text but cannot be used: RipSettingsTest.cpp takes 88200 as
// a ReadOffset and refuses 88201, so 100000 is out of range, and "fast" is no mode.
TEST(ProfileValues, OutOfRangeValuesKeepTheirDefaultsAndAreNamed)
{
    test::MemoryProfile profile;
    profile.values = {{"FreeDB/ProtoLevel", "9"}, {"Import/ReadOffset", "100000"}, {"Import/Mode", "fast"}};
    ::testing::internal::CaptureStderr();
    // Both readers have to run before GetCapturedStderr, which ends the capture and returns what
    // they printed.
    const cdaudio::CddbSettings cddb = cdaudio::ResolveCddbSettings(cdaudio::ReadCddbProfile(profile));
    const rip::RipSettings ripSettings = rip::ReadRipSettings(profile);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(cddb.protoLevel, cdaudio::kDefaultProtoLevel);
    EXPECT_EQ(ripSettings.readOffset, 0);
    EXPECT_EQ(ripSettings.mode, rip::ReadMode::Smart);
    for (const char* key :
        {"[FreeDB] ProtoLevel \"9\"", "[Import] ReadOffset \"100000\"", "[Import] Mode \"fast\""}) {
        // A search for part of the text leaves the order of the messages and the words after the
        // quoted value free.
        EXPECT_NE(said.find(std::string("tolvane: settings: ") + key), std::string::npos) << key << "\n"
                                                                                          << said;
    }
}

} // namespace
