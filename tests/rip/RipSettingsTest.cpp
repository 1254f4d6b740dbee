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
        {{}, {}, {}, def, 0, ReadMode::Secure},
        {"http://127.0.0.1:1/ar", "+6", "burst", "http://127.0.0.1:1/ar", 6, ReadMode::Burst},
        {"", "-1164", "Secure", "", -1164, ReadMode::Secure},
        {{}, "88200", "BURST", def, 88200, ReadMode::Burst},
        // Not a number of samples in range, not a mode: the defaults.
        {{}, "88201", "fast", def, 0, ReadMode::Secure},
        {{}, "6 samples", "", def, 0, ReadMode::Secure},
        {{}, "+", {}, def, 0, ReadMode::Secure},
        {{}, "99999999999", {}, def, 0, ReadMode::Secure},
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

} // namespace
