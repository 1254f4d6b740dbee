#pragma once

#include <string_view>

// The kind of file a CD import writes, kept in the profile as [Import] Format=wav|flac.
enum class ImportFormat {
    Wav,
    Flac,
};

inline constexpr std::string_view kImportSection = "Import";
inline constexpr std::string_view kImportFormatKey = "Format";

// The profile's value: "flac" (any case) is FLAC, anything else WAV, the default.
ImportFormat ImportFormatFromProfile(std::string_view value);
std::string_view ImportFormatProfileValue(ImportFormat format);
// ".wav" or ".flac".
std::string_view ImportExtension(ImportFormat format);
