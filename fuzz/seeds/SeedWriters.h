#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// The seed corpora of the fuzz targets, one writer per kind of input, made by the generators the
// tests use. Each fills `folder`, which exists, and returns false, with the reason on stderr, when
// an input cannot be made or written.
namespace fuzzseeds {

bool WriteWavSeeds(const std::filesystem::path& folder); // WAV files, good and odd
bool WriteDecodedSeeds(const std::filesystem::path& folder); // FLAC, Ogg and MP3 files
bool WriteCueSeeds(const std::filesystem::path& folder); // CUE sheets of test discs
bool WriteTocSeeds(const std::filesystem::path& folder); // a drive's full-TOC replies
bool WriteCdTextSeeds(const std::filesystem::path& folder); // a track count byte, a CD-Text reply
bool WriteCdaSeeds(const std::filesystem::path& folder); // ".cda" track files
bool WriteSubChannelSeeds(const std::filesystem::path& folder); // a drive's sub-channel answers
bool WriteCddbQuerySeeds(const std::filesystem::path& folder); // CDDB query replies
bool WriteCddbRecordSeeds(const std::filesystem::path& folder); // a track count byte, a read reply
bool WriteTitleSeeds(const std::filesystem::path& folder); // title bytes in the encodings discs use
bool WriteDbarSeeds(const std::filesystem::path& folder); // checksum database files
bool WriteMusicBrainzSeeds(const std::filesystem::path& folder); // a track count byte, a JSON answer
bool WriteCoverSeeds(const std::filesystem::path& folder); // a claimed-type byte, an image
bool WriteHandOverSeeds(const std::filesystem::path& folder); // requests to the running window

// Writes one input as the file `folder`/`name`.
bool WriteSeed(
    const std::filesystem::path& folder, const std::string& name, std::span<const std::uint8_t> bytes);
bool WriteSeed(const std::filesystem::path& folder, const std::string& name, std::string_view text);

} // namespace fuzzseeds
