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
    // The front cover's PICTURE block (type 3), when the file has one.
    struct Picture {
        std::string mimeType;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::vector<std::uint8_t> data;
    };
    std::optional<Picture> frontCover;
};

// Decodes the whole file; nothing when libFLAC cannot (the reason is on stderr).
std::optional<FlacContents> ReadFlac(const std::string& path);

} // namespace test
