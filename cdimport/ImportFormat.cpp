#include "cdimport/ImportFormat.h"

#include <cstdio>
#include <string>

#include "platform/path/Path.h"
#include "platform/text/TerminalText.h"

namespace {

bool IsNamed(std::string_view value, std::string_view name)
{
    return value.size() == name.size() && platform::StrCmpNI(value, name, name.size()) == 0;
}

} // namespace

ImportFormat ImportFormatFromProfile(std::string_view value)
{
    if (IsNamed(value, "flac"))
        return ImportFormat::Flac;
    if (!value.empty() && !IsNamed(value, "wav"))
        std::fprintf(stderr,
            "tolvane: settings: [Import] Format \"%s\" is neither wav nor flac; importing WAV\n",
            platform::ForTerminal(value).c_str());
    return ImportFormat::Wav;
}

std::string_view ImportFormatProfileValue(ImportFormat format)
{
    return format == ImportFormat::Flac ? "flac" : "wav";
}

std::string_view ImportExtension(ImportFormat format)
{
    return format == ImportFormat::Flac ? ".flac" : ".wav";
}
