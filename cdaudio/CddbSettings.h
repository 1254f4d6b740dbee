#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Profile;
}

// The CDDB client's settings: where the server is and how the client greets it.
namespace cdaudio {

class CDDAFile;

// The defaults, here only: the public server's HTTP gateway, the greeting of a client nobody
// configured, and the client's own name and version: the program's, as it is called and as
// --version states it.
inline constexpr std::string_view kDefaultServerUrl = "http://gnudb.gnudb.org/~cddb/cddb.cgi";
inline constexpr std::string_view kDefaultHelloUser = "Pelloma";
inline constexpr std::string_view kDefaultHelloHost = "Vorplex";
inline constexpr std::string_view kClientName = "tolvane";
inline constexpr std::string_view kClientVersion = "1.0";
// Level 6 answers in UTF-8; lower levels in Latin-1.
inline constexpr int kDefaultProtoLevel = 6;
// The highest protocol level of the CDDB protocol.
inline constexpr int kMaxProtoLevel = 6;

struct CddbSettings {
    std::string serverUrl {kDefaultServerUrl};
    std::string helloUser {kDefaultHelloUser};
    std::string helloHost {kDefaultHelloHost};
    std::string clientName {kClientName};
    std::string clientVersion {kClientVersion};
    int protoLevel {kDefaultProtoLevel};
};

// What the user configured: the profile's group "FreeDB" (keys ServerUrl, HelloUser, HelloHost,
// ProtoLevel; nothing for an absent key) and the command line's --freedb-url.
struct CddbOverrides {
    std::optional<std::string> serverUrl;
    std::optional<std::string> helloUser;
    std::optional<std::string> helloHost;
    std::optional<std::string> protoLevel;
    std::optional<std::string> commandLineUrl;
};

// The profile's group "FreeDB"; the command line's URL is left to the caller.
CddbOverrides ReadCddbProfile(platform::Profile& profile);

// The settings in force: --freedb-url over the profile's ServerUrl over the default; an empty
// value counts as absent; a ProtoLevel that is not a whole number from 1 to 6 keeps the default
// (said on stderr). Without HelloUser and HelloHost the hello names the login and the host, as
// the protocol asks; the fixed names are left only where the system knows neither.
CddbSettings ResolveCddbSettings(const CddbOverrides& overrides);

// The settings the player's CDDB client holds, for a client of its own on another thread.
CddbSettings CddbSettingsOf(const CDDAFile& file);

// Hands the settings to the player's CDDB client; done once, right after the player is made.
void ApplyCddbSettings(CDDAFile& file, const CddbSettings& settings);

} // namespace cdaudio
