#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture for a FLAC file's PICTURE block: the album's front cover. Shared, immutable, by every
// track of an import (std::shared_ptr<const FlacPicture>).
struct FlacPicture {
    std::string mimeType; // "image/jpeg" or "image/png"
    std::vector<std::uint8_t> data;
    // From the image's own header; 0 when it does not tell.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0; // bits a pixel
};

// The picture of a JPEG or PNG file's bytes, its size read from the PNG header or the JPEG frame
// header (0 when the bytes do not hold one). Takes any bytes.
FlacPicture FlacPictureOf(std::string mimeType, std::vector<std::uint8_t> data);
