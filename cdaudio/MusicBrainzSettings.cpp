/*
 * Builds the music database's settings by laying values over the struct's defaults, the profile
 * first and the command line second, and forms the User-Agent text from the contact. Both URLs go
 * through one helper that skips empty values and strips trailing slashes, because the lookup code
 * appends paths that begin with '/'. Nothing is kept between calls.
 */
#include "cdaudio/MusicBrainzSettings.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/Profile.h"

namespace cdaudio {
namespace {

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

void TakeUrl(const std::optional<std::string>& value, std::string& setting)
{
    if (value && !value->empty())
        setting = WithoutTrailingSlash(*value);
}

std::optional<std::string> Value(platform::Profile& profile, std::string_view section, std::string_view key)
{
    std::string value = profile.GetString(section, key, "");
    if (value.empty())
        return std::nullopt;
    return value;
}

} // namespace

MusicBrainzSettings ReadMusicBrainzSettings(platform::Profile& profile, const MusicBrainzOverrides& overrides)
{
    MusicBrainzSettings settings;
    const std::string enabled = Lower(profile.GetString("MusicBrainz", "Enabled", ""));
    if (enabled == "false" || enabled == "0" || enabled == "no" || enabled == "off") {
        settings.enabled = false;
    } else if (!enabled.empty() && enabled != "true" && enabled != "1" && enabled != "yes"
        && enabled != "on") {
        std::fprintf(stderr,
            "tolvane: settings: [MusicBrainz] Enabled \"%s\" is neither true nor false; on\n",
            enabled.c_str());
    }
    // For each URL the profile's value is taken before the override; the last value that is not
    // empty wins, so swapping the calls would let the profile beat the command line.
    TakeUrl(Value(profile, "MusicBrainz", "ServerUrl"), settings.serverUrl);
    TakeUrl(overrides.serverUrl, settings.serverUrl);
    TakeUrl(Value(profile, "CoverArt", "ServerUrl"), settings.coverArtUrl);
    TakeUrl(overrides.coverArtUrl, settings.coverArtUrl);
    settings.contact = profile.GetString("MusicBrainz", "Contact", "");
    return settings;
}

std::string MusicBrainzUserAgent(const MusicBrainzSettings& settings)
{
    std::string agent(kMusicBrainzAgent);
    // A header line holds no control character.
    std::string contact;
    // Bytes from 0x80 up are kept, so UTF-8 survives; without the cast they would compare as
    // negative where char is signed. "a\r\nb" becomes "ab".
    for (const char c : settings.contact)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            contact.push_back(c);
    if (!contact.empty())
        agent += " ( " + contact + " )";
    return agent;
}

std::string WithoutTrailingSlash(std::string_view url)
{
    while (!url.empty() && url.back() == '/')
        url.remove_suffix(1);
    return std::string(url);
}

} // namespace cdaudio
