#pragma once

#include <string_view>

// The kind of file a CD import writes, kept in the profile as [Import] Format=wav|flac.
enum class ImportFormat {
    Wav,
    Flac,
};

inline constexpr std::string_view kImportSection = "Import";
inline constexpr std::string_view kImportFormatKey = "Format";

// The profile's value: "flac" (any case) is FLAC; "wav" (any case) or empty is WAV, the default.
// Any other value is named on stderr and gives WAV.
ImportFormat ImportFormatFromProfile(std::string_view value);
std::string_view ImportFormatProfileValue(ImportFormat format);
// ".wav" or ".flac".
std::string_view ImportExtension(ImportFormat format);
