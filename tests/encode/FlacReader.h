#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test {

// What libFLAC's own decoder finds in a FLAC file.
struct FlacContents {
    unsigned channels = 0;
    unsigned sampleRate = 0;
    unsigned bitsPerSample = 0;
    std::vector<std::uint8_t> samples; // interleaved 16-bit little-endian, as on a CD
    std::multimap<std::string, std::string> comments; // Vorbis comments, names as written
};

// Decodes the whole file; nothing when libFLAC cannot (the reason is on stderr).
std::optional<FlacContents> ReadFlac(const std::string& path);

} // namespace test
