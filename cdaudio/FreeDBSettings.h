#pragma once

#include <optional>
#include <string>
#include <string_view>

class CDDAFile;

// The CDDB client's settings: where the server is and how the client greets it.
namespace cdaudio {

inline constexpr std::string_view kDefaultServerUrl = "http://gnudb.gnudb.org/~cddb/cddb.cgi";
inline constexpr int kDefaultProtoLevel = 1;
// The highest protocol level of the CDDB protocol.
inline constexpr int kMaxProtoLevel = 6;

struct FreeDBSettings {
    std::string serverUrl {kDefaultServerUrl};
    std::string helloUser {"Pelloma"};
    std::string helloHost {"Vorplex"};
    std::string clientName {"Kelmorith02"};
    std::string clientVersion {"v1.0"};
    int protoLevel {kDefaultProtoLevel};
};

// What the user configured: the profile's group "FreeDB" (keys ServerUrl, HelloUser, HelloHost,
// ProtoLevel; nothing for an absent key) and the command line's --freedb-url.
struct FreeDBOverrides {
    std::optional<std::string> serverUrl;
    std::optional<std::string> helloUser;
    std::optional<std::string> helloHost;
    std::optional<std::string> protoLevel;
    std::optional<std::string> commandLineUrl;
};

// The settings in force: --freedb-url over the profile's ServerUrl over the default; an empty
// value counts as absent; a ProtoLevel that is not a whole number from 1 to 6 keeps the default
// (said on stderr).
FreeDBSettings ResolveFreeDBSettings(const FreeDBOverrides& overrides);

// Hands the settings to the player's CDDB client; done once, right after the player is made.
void ApplyFreeDBSettings(CDDAFile& file, const FreeDBSettings& settings);

} // namespace cdaudio
