/*
 * Merges the built-in defaults, the system's names, the profile and the command line into one set
 * of CDDB settings. The profile is read into optional overrides first, and resolving lays the
 * sources over the defaults from weakest to strongest, so the order of the assignments is the
 * order of precedence.
 */
#include "cdaudio/CddbSettings.h"

#include <charconv>
#include <cstdio>

#include "platform/system/UserIdentity.h"
#include "platform/ui/Profile.h"

namespace cdaudio {
namespace {

constexpr std::string_view kProfileSection = "FreeDB";

std::optional<std::string> ProfileValue(platform::Profile& profile, std::string_view key)
{
    std::string value = profile.GetString(kProfileSection, key, "");
    if (value.empty()) {
        return std::nullopt;
    }
    return value;
}

// Leaves `setting` alone for an absent or empty value, so a weaker source shows through.
void Take(const std::optional<std::string>& value, std::string& setting)
{
    if (value && !value->empty()) {
        setting = *value;
    }
}

std::optional<int> ParseProtoLevel(std::string_view text)
{
    int level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    // The end check demands that the whole text was used: "6" passes, while "6x", " 6" and "+6"
    // are refused, as are 0 and 7.
    if (error != std::errc() || end != text.data() + text.size() || level < 1 || level > kMaxProtoLevel) {
        return std::nullopt;
    }
    return level;
}

} // namespace

CddbOverrides ReadCddbProfile(platform::Profile& profile)
{
    CddbOverrides overrides;
    overrides.serverUrl = ProfileValue(profile, "ServerUrl");
    overrides.helloUser = ProfileValue(profile, "HelloUser");
    overrides.helloHost = ProfileValue(profile, "HelloHost");
    overrides.protoLevel = ProfileValue(profile, "ProtoLevel");
    return overrides;
}

CddbSettings ResolveCddbSettings(const CddbOverrides& overrides)
{
    CddbSettings settings;
    Take(overrides.serverUrl, settings.serverUrl);
    Take(overrides.commandLineUrl, settings.serverUrl);
    // The login and host names must be taken before the configured ones, which would otherwise be
    // overwritten.
    Take(platform::LoginName(), settings.helloUser);
    Take(platform::HostName(), settings.helloHost);
    Take(overrides.helloUser, settings.helloUser);
    Take(overrides.helloHost, settings.helloHost);
    if (overrides.protoLevel && !overrides.protoLevel->empty()) {
        if (const auto level = ParseProtoLevel(*overrides.protoLevel)) {
            settings.protoLevel = *level;
        } else {
            std::fprintf(stderr,
                "tolvane: settings: [FreeDB] ProtoLevel \"%s\" is not a level from 1 to %d; using %d\n",
                overrides.protoLevel->c_str(), kMaxProtoLevel, kDefaultProtoLevel);
        }
    }
    return settings;
}

} // namespace cdaudio
