#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Profile;
}

namespace cdaudio {

inline constexpr std::string_view kDefaultMusicBrainzUrl = "https://musicbrainz.org";
inline constexpr std::string_view kDefaultCoverArtUrl = "https://coverartarchive.org";
// The program as the database's User-Agent names it: "<name>/<version>".
inline constexpr std::string_view kMusicBrainzAgent = "Tolvane/1.0";

// The music database and its cover archive: the profile's [MusicBrainz] Enabled, ServerUrl,
// Contact and [CoverArt] ServerUrl. The URLs have no trailing '/'.
struct MusicBrainzSettings {
    bool enabled = true;
    std::string serverUrl {kDefaultMusicBrainzUrl};
    std::string contact; // an e-mail or web address; empty: none is sent
    std::string coverArtUrl {kDefaultCoverArtUrl};
};

// What the command line chose for the run; it wins over the profile.
struct MusicBrainzOverrides {
    std::optional<std::string> serverUrl; // --musicbrainz-url
    std::optional<std::string> coverArtUrl; // --coverart-url
};

// An absent or empty key keeps the default; Enabled is off for "false", "0", "no" or "off" (any
// case), on for "true", "1", "yes" or "on", and anything else keeps it on (said on stderr).
MusicBrainzSettings ReadMusicBrainzSettings(
    platform::Profile& profile, const MusicBrainzOverrides& overrides);

// "Tolvane/1.0 ( contact )", or "Tolvane/1.0" without a contact.
std::string MusicBrainzUserAgent(const MusicBrainzSettings& settings);

// `url` without its trailing '/' characters.
std::string WithoutTrailingSlash(std::string_view url);

} // namespace cdaudio
