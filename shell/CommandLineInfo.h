#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line: tolvane [--cd-image FILE.cue]... [--audio-output alsa[:PCM]|null|wav:FILE]
//                           [--freedb-url URL] [--musicbrainz-url URL] [--accuraterip-url URL]
//                           [--coverart-url URL] [--new-instance] [FILE]...   and --help, --version.
// Each option takes its value as the next argument or after "=". "--" ends the options.
struct CCommandLineInfo {
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    std::vector<std::string> cdImages; // in the order given: they become D:, E:, ...
    std::string audioOutput; // empty: the default output
    std::optional<std::string> freedbUrl;
    // Another window even when one runs: it neither hands its files over nor keeps a playlist.
    bool newInstance = false;
    std::optional<std::string> musicBrainzUrl;
    std::optional<std::string> accurateRipUrl;
    std::optional<std::string> coverArtUrl;
    std::vector<std::string> fileNames; // files or folders for the playlist, in the order given
    std::string error; // for Action::Error: what was wrong
    std::string errorArgument; // for Action::Error: the argument it was found at

    // `args` without the program name.
    static CCommandLineInfo Parse(std::span<const std::string> args);
    static std::string Usage();
    static std::string VersionText();
};
