// The player's own profile values as the settings dialog and the start-up read them: a value that
// cannot be used is named on stderr and gives the default.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/SettingsValues.h"
#include "tests/support/MemoryProfile.h"

namespace {

// Each row sets at most one key, so the expectation for the other setting is its default: 0xFFFF
// for the volume, "wav" for the format.
struct Case {
    const char* key; // "Player/Volume" or "Import/Format"
    std::optional<std::string> value; // none: the key is absent
    int wantVolume;
    const char* wantFormat;
    // Only the start of the message after the "tolvane: settings: " prefix is needed, as the check
    // looks for a substring.
    const char* wantStderr; // empty: nothing is said
};

TEST(PlayerProfileValues, UsableValuesAreTakenOthersNamedAndTheDefaultKept)
{
    // 65535 equals the default 0xFFFF, so only the silent stderr shows that it was accepted, while
    // 65536 gives the same volume with a message. The twenty-zero number exceeds 64 bits. The
    // escape byte 0x1B must come out as the four visible characters \x1B, not raw. Format names
    // match in any letter case, but a trailing space is not trimmed.
    const Case cases[] = {
        {"Player/Volume", {}, 0xFFFF, "wav", ""},
        {"Player/Volume", "", 0xFFFF, "wav", ""},
        {"Player/Volume", "0", 0, "wav", ""},
        {"Player/Volume", "49151", 49151, "wav", ""},
        {"Player/Volume", "65535", 0xFFFF, "wav", ""},
        {"Player/Volume", "-1", 0xFFFF, "wav", "[Player] Volume \"-1\" is not a level from 0 to 65535"},
        {"Player/Volume", "65536", 0xFFFF, "wav", "[Player] Volume \"65536\""},
        {"Player/Volume", "abc", 0xFFFF, "wav", "[Player] Volume \"abc\""},
        {"Player/Volume", "10^20", 0xFFFF, "wav", "[Player] Volume \"10^20\""},
        {"Player/Volume", "100000000000000000000", 0xFFFF, "wav",
            "[Player] Volume \"100000000000000000000\""},
        {"Player/Volume", "1\x1b[2J", 0xFFFF, "wav", "[Player] Volume \"1\\x1B[2J\""},
        {"Import/Format", {}, 0xFFFF, "wav", ""},
        {"Import/Format", "", 0xFFFF, "wav", ""},
        {"Import/Format", "flac", 0xFFFF, "flac", ""},
        {"Import/Format", "FLAC", 0xFFFF, "flac", ""},
        {"Import/Format", "flac-image", 0xFFFF, "flac-image", ""},
        {"Import/Format", "Wav", 0xFFFF, "wav", ""},
        {"Import/Format", "mp3", 0xFFFF, "wav",
            "[Import] Format \"mp3\" is none of wav, flac and flac-image"},
        {"Import/Format", "flac ", 0xFFFF, "wav", "[Import] Format \"flac \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value.value_or("(absent)"));
        test::MemoryProfile profile;
        // An absent key gets no entry at all, which keeps it distinct from the rows whose value is
        // empty.
        if (c.value)
            profile.values[c.key] = *c.value;
        testing::internal::CaptureStderr();
        const SettingsValues values = SettingsValues::Load(profile);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(values.volume, c.wantVolume);
        EXPECT_EQ(values.format, c.wantFormat);
        if (*c.wantStderr) {
            EXPECT_NE(said.find(std::string("tolvane: settings: ") + c.wantStderr), std::string::npos)
                << said;
        } else {
            // An exact comparison, so a usable, empty or absent value fails the row if anything at
            // all is printed.
            EXPECT_EQ(said, "");
        }
    }
}

// The view starts at the remembered level, or at the output's own when none can be used.
TEST(PlayerProfileValues, TheRememberedVolumeIsNoneUnlessUsable)
{
    // Unlike the loaded settings, which give 0xFFFF here, an unusable level gives no value; "0"
    // must still give an optional that holds 0.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"", std::nullopt},
        {"0", 0},
        {"+32768", 32768},
        {"-1", std::nullopt},
        {"abc", std::nullopt},
        {"10^20", std::nullopt},
    };
    for (const auto& [text, want] : cases) {
        SCOPED_TRACE(text);
        test::MemoryProfile profile;
        profile.values["Player/Volume"] = text;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RememberedVolume(profile), want);
        // The text is dropped, but the call is needed: GoogleTest allows one stderr capture at a
        // time, and the next row starts another.
        testing::internal::GetCapturedStderr();
    }
}

} // namespace
