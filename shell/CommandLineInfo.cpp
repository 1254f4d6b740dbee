/*
 * Turns the arguments into a CCommandLineInfo in one pass from left to right, and supplies the
 * help and version texts. Parse sorts each argument into a file name, a flag or an option with a
 * value; TakeValue reads the value and moves the shared index past it, and UrlOption picks the
 * member a URL goes to. The pass ends at the first help, version or faulty argument: what was read
 * before it stays in the result, and what follows is not looked at.
 */
#include "shell/CommandLineInfo.h"

#include "cdaudio/CddbSettings.h"

namespace {

// The value of option `name` at args[i]: "--name=value", or "--name" followed by the value.
// Advances i past what it took; nullopt when args[i] is not this option.
std::optional<std::string> TakeValue(
    std::span<const std::string> args, std::size_t& i, std::string_view name, std::string& error)
{
    const std::string_view arg = args[i];
    if (arg == name) {
        // A bare name at the very end has no value. i stays on it, so the error is reported at the
        // option itself; the empty string returned is not nullopt, which keeps the caller from
        // trying the other options.
        if (i + 1 >= args.size()) {
            error = std::string(name) + " needs a value";
            return std::string();
        }
        // The next argument is taken whatever it looks like: "--cd-image --" names a file called
        // "--".
        i += 1;
        return args[i];
    }
    // The '=' must follow the name directly, so "--cd-imagex=a" is not taken for "--cd-image".
    // Only this '=' is cut away: "--freedb-url=a=b" gives "a=b".
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
        return std::string(arg.substr(name.size() + 1));
    return std::nullopt;
}

// The member a URL option ("--name URL" or "--name=URL") fills; null for any other argument.
std::optional<std::string>* UrlOption(CCommandLineInfo& info, std::string_view arg)
{
    // Without a '=' find returns npos, and substr then keeps the whole argument as the name.
    const std::string_view name = arg.substr(0, arg.find('='));
    if (name == "--freedb-url")
        return &info.freedbUrl;
    if (name == "--musicbrainz-url")
        return &info.musicBrainzUrl;
    if (name == "--accuraterip-url")
        return &info.accurateRipUrl;
    if (name == "--coverart-url")
        return &info.coverArtUrl;
    return nullptr;
}

} // namespace

CCommandLineInfo CCommandLineInfo::Parse(std::span<const std::string> args)
{
    CCommandLineInfo info;
    bool optionsEnded = false;
    std::size_t i = 0;
    // i is captured by reference, so the argument reported is the one reached at the failure: for
    // an empty value given separately that is the value, not the option.
    auto fail = [&info, &args, &i](std::string message) {
        info.action = Action::Error;
        info.error = std::move(message);
        info.errorArgument = i < args.size() ? args[i] : std::string();
        return info;
    };
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // An empty argument and a lone "-" count as file names too.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            info.fileNames.push_back(arg);
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            info.action = Action::Help;
            return info;
        }
        if (arg == "--version") {
            info.action = Action::Version;
            return info;
        }
        if (arg == "--new-instance") {
            info.newInstance = true;
            continue;
        }
        std::string error;
        // TakeValue leaves i and error alone for any other option, so the branches can be tried in
        // turn.
        if (auto value = TakeValue(args, i, "--cd-image", error)) {
            if (!error.empty() || value->empty())
                return fail(error.empty() ? "--cd-image needs a file name" : error);
            // Repeating this option adds an image; for the audio output and the URLs the last
            // value wins.
            info.cdImages.push_back(*value);
        } else if (auto output = TakeValue(args, i, "--audio-output", error)) {
            if (!error.empty() || output->empty())
                return fail(error.empty() ? "--audio-output needs a value" : error);
            info.audioOutput = *output;
        } else if (std::optional<std::string>* target = UrlOption(info, arg)) {
            const std::string name(arg.substr(0, arg.find('=')));
            auto url = TakeValue(args, i, name, error);
            if (!error.empty() || !url || url->empty())
                return fail(error.empty() ? name + " needs a URL" : error);
            *target = *url;
        } else {
            return fail("unknown option \"" + arg + "\"");
        }
    }
    return info;
}

std::string CCommandLineInfo::Usage()
{
    return "Usage: tolvane [--cd-image FILE.cue]... [--audio-output alsa[:PCM]|null|wav:FILE]\n"
           "               [--freedb-url URL] [--musicbrainz-url URL] [--accuraterip-url URL]\n"
           "               [--coverart-url URL] [--new-instance] [FILE]...\n"
           "\n"
           "  --cd-image FILE.cue   use a CUE sheet as a CD-ROM drive (D:, E:, ... in the order given)\n"
           "  --audio-output OUT    alsa (the default PCM), alsa:PCM, null (silent) or wav:FILE (record)\n"
           "  --freedb-url URL      the CDDB server's HTTP address (overrides the profile's ServerUrl)\n"
           "  --musicbrainz-url URL the music database's address (overrides [MusicBrainz] ServerUrl)\n"
           "  --accuraterip-url URL the checksum database's address (overrides [AccurateRip] ServerUrl)\n"
           "  --coverart-url URL    the cover archive's address (overrides [CoverArt] ServerUrl)\n"
           "  --new-instance        open another window even when one runs (it keeps no playlist)\n"
           "  --help                show this text\n"
           "  --version             show the version\n"
           "  FILE                  a sound file (WAV, FLAC, Ogg, Opus, MP3) or a folder of them for the\n"
           "                        playlist; the first plays\n";
}

std::string CCommandLineInfo::VersionText()
{
    return "Tolvane Version " + std::string(cdaudio::kClientVersion) + "\n";
}
