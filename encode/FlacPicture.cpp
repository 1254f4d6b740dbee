#include "encode/FlacPicture.h"

#include <cstddef>
#include <utility>

namespace {

std::uint32_t BigEndian(const std::vector<std::uint8_t>& data, std::size_t at, std::size_t bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        value = (value << 8) | data[at + i];
    return value;
}

// PNG: the IHDR chunk comes first, after the 8-byte signature: width, height, bit depth, colour type.
void ReadPngSize(FlacPicture& picture)
{
    const std::vector<std::uint8_t>& d = picture.data;
    constexpr std::size_t kIhdr = 8 + 8; // signature, chunk length and type
    if (d.size() < kIhdr + 10 || BigEndian(d, 12, 4) != 0x49484452) // "IHDR"
        return;
    picture.width = BigEndian(d, kIhdr, 4);
    picture.height = BigEndian(d, kIhdr + 4, 4);
    const std::uint32_t bits = d[kIhdr + 8];
    // Samples a pixel by colour type: grey, -, RGB, palette, grey+alpha, -, RGBA.
    constexpr std::uint8_t kSamples[] = {1, 0, 3, 1, 2, 0, 4};
    const std::uint8_t type = d[kIhdr + 9];
    picture.depth = type < sizeof kSamples ? bits * kSamples[type] : 0;
}

// JPEG: the markers after start-of-image, each with a 16-bit length, up to a start-of-frame marker
// (C0-CF, except C4 DHT, C8 JPG and CC DAC), which gives precision, height, width and components.
void ReadJpegSize(FlacPicture& picture)
{
    const std::vector<std::uint8_t>& d = picture.data;
    std::size_t at = 2;
    while (at + 4 <= d.size()) {
        if (d[at] != 0xFF)
            return;
        const std::uint8_t marker = d[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        const std::uint32_t length = BigEndian(d, at + 2, 2);
        const bool frame
            = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || at + 2 + 8 > d.size())
                return;
            picture.height = BigEndian(d, at + 5, 2);
            picture.width = BigEndian(d, at + 7, 2);
            picture.depth = std::uint32_t {d[at + 4]} * d[at + 9];
            return;
        }
        if (length < 2)
            return;
        at += 2 + length;
    }
}

} // namespace

FlacPicture FlacPictureOf(std::string mimeType, std::vector<std::uint8_t> data)
{
    FlacPicture picture {std::move(mimeType), std::move(data)};
    if (picture.mimeType == "image/png")
        ReadPngSize(picture);
    else if (picture.mimeType == "image/jpeg")
        ReadJpegSize(picture);
    return picture;
}
