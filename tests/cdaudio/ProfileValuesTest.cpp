// Values of the profile that cannot be used: each keeps its default and stderr names its key.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cdaudio/FreeDBSettings.h"
#include "cdaudio/RipSettings.h"
#include "platform/ui/Profile.h"

namespace {

// Keeps settings in a map so that a test sets just the raw texts it needs. GetInt gives back the
// caller's fallback and both writes are dropped, so a value reaches the code under test through
// GetString alone.
class MapProfile final : public platform::Profile {
public:
    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) override
    {
        // Keys join section and key with a slash: "Import/Mode" answers GetString("Import",
        // "Mode", ...).
        const auto it = values.find(std::string(section) + "/" + std::string(key));
        return it == values.end() ? std::string(fallback) : it->second;
    }
    int GetInt(std::string_view, std::string_view, int fallback) override { return fallback; }
    void WriteString(std::string_view, std::string_view, std::string_view) override { }
    void WriteInt(std::string_view, std::string_view, int) override { }

    std::map<std::string, std::string> values;
};

TEST(ProfileValues, OutOfRangeValuesKeepTheirDefaultsAndAreNamed)
{
    MapProfile profile;
    // The first two are well-formed numbers refused for their size; "fast" is a word that names no
    // read mode.
    profile.values = {{"FreeDB/ProtoLevel", "9"}, {"Import/ReadOffset", "100000"}, {"Import/Mode", "fast"}};
    ::testing::internal::CaptureStderr();
    const cdaudio::FreeDBSettings freedb
        = cdaudio::ResolveFreeDBSettings(cdaudio::ReadFreeDBProfile(profile));
    const cdaudio::RipSettings rip = cdaudio::ReadRipSettings(profile);
    // Ends the capture, so it has to come after both readers have run.
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(freedb.protoLevel, cdaudio::kDefaultProtoLevel);
    EXPECT_EQ(rip.readOffset, 0);
    EXPECT_EQ(rip.mode, cdaudio::ReadMode::Secure);
    // A message must name section, key and the refused text in quotes, directly after the prefix;
    // what follows is free.
    for (const char* key :
        {"[FreeDB] ProtoLevel \"9\"", "[Import] ReadOffset \"100000\"", "[Import] Mode \"fast\""}) {
        EXPECT_NE(said.find(std::string("tolvane: settings: ") + key), std::string::npos) << key << "\n"
                                                                                          << said;
    }
}

} // namespace
