/*
 * Converts the import format to and from its profile value and gives its file extension.
 */
#include "cdimport/ImportFormat.h"

#include "platform/path/Path.h"

ImportFormat ImportFormatFromProfile(std::string_view value)
{
    // Only four characters are compared, so without the length test "flacx" would count as FLAC.
    return value.size() == 4 && platform::StrCmpNI(value, "flac", 4) == 0 ? ImportFormat::Flac
                                                                          : ImportFormat::Wav;
}

std::string_view ImportFormatProfileValue(ImportFormat format)
{
    return format == ImportFormat::Flac ? "flac" : "wav";
}

std::string_view ImportExtension(ImportFormat format)
{
    return format == ImportFormat::Flac ? ".flac" : ".wav";
}
