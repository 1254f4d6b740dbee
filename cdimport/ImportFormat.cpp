/*
 * Maps the profile's text to an ImportFormat and back through one table, so that the two
 * directions cannot drift apart, and picks the file extension, which both FLAC kinds share.
 */
#include "cdimport/ImportFormat.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/path/Path.h"
#include "platform/text/TerminalText.h"

namespace {

constexpr std::array<std::pair<ImportFormat, std::string_view>, 3> kProfileValues {{
    {ImportFormat::Wav, "wav"},
    {ImportFormat::Flac, "flac"},
    {ImportFormat::FlacImage, "flac-image"},
}};

// The sizes are compared first, so "flac" does not match the start of "flac-image"; the comparison
// then ignores case.
bool IsNamed(std::string_view value, std::string_view name)
{
    return value.size() == name.size() && platform::StrCmpNI(value, name, name.size()) == 0;
}

} // namespace

ImportFormat ImportFormatFromProfile(std::string_view value)
{
    for (const auto& [format, name] : kProfileValues)
        if (IsNamed(value, name))
            return format;
    if (!value.empty())
        std::fprintf(stderr,
            "tolvane: settings: [Import] Format \"%s\" is none of wav, flac and flac-image; importing WAV\n",
            platform::ForTerminal(value).c_str());
    return ImportFormat::Wav;
}

std::string_view ImportFormatProfileValue(ImportFormat format)
{
    for (const auto& [kind, name] : kProfileValues)
        if (kind == format)
            return name;
    // Reached only by a value outside the table; "wav" agrees with the fallback of
    // ImportFormatFromProfile.
    return "wav";
}

std::string_view ImportExtension(ImportFormat format)
{
    return format == ImportFormat::Wav ? ".wav" : ".flac";
}
