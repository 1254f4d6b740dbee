// The import's reading and verification settings from the profile.
#include "rip/RipSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/ui/Profile.h"

namespace {

using rip::ReadMode;

// Holds the values a test writes; an absent one reads as the fallback.
class MapProfile final : public platform::Profile {
public:
    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) override
    {
        const auto it = values.find(std::string(section) + "/" + std::string(key));
        return it == values.end() ? std::string(fallback) : it->second;
    }
    int GetInt(std::string_view, std::string_view, int fallback) override { return fallback; }
    void WriteString(std::string_view section, std::string_view key, std::string_view value) override
    {
        values[std::string(section) + "/" + std::string(key)] = value;
    }
    void WriteInt(std::string_view, std::string_view, int) override { }

    std::map<std::string, std::string> values;
};

TEST(RipSettings, FromTheProfile)
{
    struct Case {
        std::optional<std::string> url, offset, mode;
        std::string wantUrl;
        std::int32_t wantOffset;
        ReadMode wantMode;
    };
    const std::string def(rip::kDefaultAccurateRipUrl);
    const Case cases[] = {
        {{}, {}, {}, def, 0, ReadMode::Smart},
        {"http://127.0.0.1:1/ar", "+6", "burst", "http://127.0.0.1:1/ar", 6, ReadMode::Burst},
        {"", "-1164", "Secure", "", -1164, ReadMode::Secure},
        {{}, "88200", "BURST", def, 88200, ReadMode::Burst},
        {{}, "0", "smart", def, 0, ReadMode::Smart},
        // Not a number of samples in range, not a mode: the defaults.
        {{}, "88201", "fast", def, 0, ReadMode::Smart},
        {{}, "6 samples", "", def, 0, ReadMode::Smart},
        {{}, "+", {}, def, 0, ReadMode::Smart},
        {{}, "99999999999", {}, def, 0, ReadMode::Smart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.value_or("(no offset)") + " " + c.mode.value_or("(no mode)"));
        MapProfile profile;
        if (c.url)
            profile.WriteString("AccurateRip", "ServerUrl", *c.url);
        if (c.offset)
            profile.WriteString("Import", "ReadOffset", *c.offset);
        if (c.mode)
            profile.WriteString("Import", "Mode", *c.mode);
        const rip::RipSettings settings = rip::ReadRipSettings(profile);
        EXPECT_EQ(settings.accurateRipUrl, c.wantUrl);
        EXPECT_EQ(settings.readOffset, c.wantOffset);
        EXPECT_EQ(settings.mode, c.wantMode);
    }
}

// A drive's own offset wins over the one of every drive, which old profiles hold alone; what is
// saved for one drive is read back for it and for no other.
TEST(RipSettings, EachDriveHasItsOwnOffset)
{
    const std::string drive = "QUILMAR CDR-5200 PLUS";
    MapProfile profile;
    profile.WriteString("Import", "ReadOffset", "+48");
    EXPECT_EQ(rip::ReadRipSettings(profile, drive).readOffset, 48) << "the old single offset is the default";

    rip::SaveReadOffset(profile, drive, -1164);
    EXPECT_EQ(profile.values.at("Import/ReadOffset/" + drive), "-1164");
    EXPECT_EQ(rip::ReadRipSettings(profile, drive).readOffset, -1164);
    EXPECT_EQ(rip::ReadDriveOffset(profile, drive), -1164);
    EXPECT_EQ(rip::ReadRipSettings(profile, "OTHER DRIVE").readOffset, 48);
    EXPECT_EQ(rip::ReadRipSettings(profile).readOffset, 48);

    // A drive that gives no name has only the default.
    rip::SaveReadOffset(profile, "", 6);
    EXPECT_EQ(profile.values.at("Import/ReadOffset"), "+6");
    EXPECT_EQ(rip::ReadDriveOffset(profile, ""), std::nullopt);

    // A drive's value that cannot be used leaves the default, and is named.
    profile.WriteString("Import", "ReadOffset/" + drive, "six");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(rip::ReadRipSettings(profile, drive).readOffset, 6);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[Import] ReadOffset/" + drive + " \"six\""),
        std::string::npos);
}

} // namespace
