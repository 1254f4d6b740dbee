#pragma once

#include <string_view>

// The kind of files a CD import writes, kept in the profile as [Import] Format=wav|flac|flac-image.
enum class ImportFormat {
    Wav,
    Flac,
    FlacImage, // the whole disc as one FLAC file with a cue sheet beside it and inside it
};

inline constexpr std::string_view kImportSection = "Import";
inline constexpr std::string_view kImportFormatKey = "Format";

// The profile's value: "flac" is FLAC, "flac-image" the image; "wav" or empty is WAV, the default
// (any case). Any other value is named on stderr and gives WAV.
ImportFormat ImportFormatFromProfile(std::string_view value);
std::string_view ImportFormatProfileValue(ImportFormat format);
// ".wav" or ".flac".
std::string_view ImportExtension(ImportFormat format);
