#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// The display memory of the spectrum: one zero-filled block laid out as an 8-bit device-independent
// bitmap (a 40-byte header, the 64 colours as blue-green-red-0 quads in SpectrumColours order, then
// the pixels), holding two images of 320 x 80 one-byte colour indexes one after the other. The
// header's height is positive, so rows are bottom-up: row 0 of an image is its bottom line on screen.
// Columns 4i .. 4i + 3 of a row belong to band i. Image 0 is the display "LEFT", image 1 the display "RIGHT".
//
// Composing into a QImage (Format_Indexed8, rows top-down): set the colour table from
// SpectrumColours and copy ScanLine(image, y) into scanLine(y) for y = 0 .. 79.
//
// GUI thread only. Allocated once by the constructor; nothing is allocated afterwards.
class SpectrumImages {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 80;
    static constexpr int kImageCount = 2;
    static constexpr std::size_t kImageBytes = static_cast<std::size_t>(kWidth) * kHeight; // 25600
    static constexpr int kColourCount = 64;
    static constexpr int kBandCount = 80;
    static constexpr int kMaxLevel = 80;

    // The bitmap header, field for field as the format has it (40 bytes, little-endian on our hosts).
    struct Header {
        std::uint32_t biSize;
        std::int32_t biWidth;
        std::int32_t biHeight;
        std::uint16_t biPlanes;
        std::uint16_t biBitCount;
        std::uint32_t biCompression;
        std::uint32_t biSizeImage;
        std::int32_t biXPelsPerMeter;
        std::int32_t biYPelsPerMeter;
        std::uint32_t biClrUsed;
        std::uint32_t biClrImportant;
    };
    struct Quad {
        std::uint8_t blue;
        std::uint8_t green;
        std::uint8_t red;
        std::uint8_t reserved;
    };
    struct Dib {
        Header header;
        std::array<Quad, kColourCount> colours;
        std::array<std::uint8_t, kImageCount * kImageBytes> pixels;
    };

    // Allocates the block zero-filled (both images black), fills the header (biSize 40, 320 x 80,
    // 1 plane, 8 bits, BI_RGB, biSizeImage 25600, 64 colours used and important) and the colours.
    SpectrumImages();

    const Header& header() const { return m_dib->header; }
    std::span<const Quad, kColourCount> Colours() const { return m_dib->colours; }
    // The whole block: header, colours and both images.
    std::span<const std::byte> DibBytes() const { return std::as_bytes(std::span(m_dib.get(), 1)); }

    // One image's 25600 bytes, bottom-up rows. image is 0 or 1.
    std::span<std::uint8_t, kImageBytes> Pixels(int image);
    std::span<const std::uint8_t, kImageBytes> Pixels(int image) const;
    // Row y counted from the top of the screen (y = 0 .. 79), that is stored row 79 - y.
    std::span<const std::uint8_t, kWidth> ScanLine(int image, int y) const;

    // Sets every pixel of one image, or of both, to colour 0.
    void Clear(int image);
    void ClearAll();

    // Draws band i (0 .. 79) of one image: rows 0 .. level - 1 in colours 32 + 32r/80, then the peak
    // mark in colour 51 on rows peak and peak + 1 (rows above 79 are not drawn). Each row of a column
    // is three coloured pixels and one of colour 0. Expects an image cleared beforehand and
    // 0 <= level <= peak <= 80; values outside 0 .. 80 are clamped.
    void DrawBandColumn(int image, int band, int level, int peak);

private:
    std::unique_ptr<Dib> m_dib;
    std::uint8_t* m_pixels; // both images, inside m_dib
};
