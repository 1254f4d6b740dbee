/*
 * Keeps the spectrum images as 8-bit indexed bitmaps in one heap block, behind a shared header and
 * colour table that the constructor fills once. Drawing writes colour indexes through Pixels, with
 * row 0 at the bottom. DrawBandColumn only adds pixels, so an image has to be cleared before a
 * lower level is drawn.
 */
#include "spectrum/SpectrumImages.h"

#include <algorithm>

#include "spectrum/SpectrumColours.h"

static_assert(sizeof(SpectrumImages::Header) == 40, "the bitmap header is 40 bytes");
static_assert(sizeof(SpectrumImages::Dib)
        == 40 + 4 * SpectrumImages::kColourCount + SpectrumImages::kImageCount * SpectrumImages::kImageBytes,
    "header, colours and pixels follow each other without padding");

namespace {
constexpr std::uint32_t kRgbCompression = 0; // uncompressed
constexpr std::uint8_t kPeakColour = 51; // (255, 191, 0)
constexpr std::uint8_t kFirstBarColour = 32;
constexpr int kColumnWidth = 4; // three coloured pixels and a dark gap
} // namespace

// Members are initialised in declaration order, so m_dib must be declared before m_pixels, which
// points into its block.
SpectrumImages::SpectrumImages()
    : m_dib(std::make_unique<Dib>())
    , m_pixels(m_dib->pixels.data())
{
    Header& h = m_dib->header;
    h.biSize = sizeof(Header);
    h.biWidth = kWidth;
    h.biHeight = kHeight; // positive: bottom-up rows
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = kRgbCompression;
    // The size of one image, although the block holds kImageCount of them.
    h.biSizeImage = static_cast<std::uint32_t>(kImageBytes);
    h.biXPelsPerMeter = 0;
    h.biYPelsPerMeter = 0;
    h.biClrUsed = kColourCount;
    h.biClrImportant = kColourCount;
    for (int k = 0; k < kColourCount; ++k) {
        const SpectrumColour& c = SpectrumColours[k];
        m_dib->colours[k] = Quad {c.blue, c.green, c.red, 0};
    }
}

std::span<std::uint8_t, SpectrumImages::kImageBytes> SpectrumImages::Pixels(int image)
{
    return std::span<std::uint8_t, kImageBytes>(
        m_pixels + static_cast<std::size_t>(image) * kImageBytes, kImageBytes);
}

std::span<const std::uint8_t, SpectrumImages::kImageBytes> SpectrumImages::Pixels(int image) const
{
    return std::span<const std::uint8_t, kImageBytes>(
        m_pixels + static_cast<std::size_t>(image) * kImageBytes, kImageBytes);
}

std::span<const std::uint8_t, SpectrumImages::kWidth> SpectrumImages::ScanLine(int image, int y) const
{
    // Here y counts from the top while rows are stored bottom-up, so y = 0 reads the last stored
    // row; y must lie in 0 .. kHeight - 1.
    const std::size_t row = static_cast<std::size_t>(kHeight - 1 - y);
    return Pixels(image).subspan(row * kWidth).first<kWidth>();
}

void SpectrumImages::Clear(int image)
{
    std::ranges::fill(Pixels(image), std::uint8_t {0});
}

void SpectrumImages::ClearAll()
{
    for (int image = 0; image < kImageCount; ++image)
        Clear(image);
}

void SpectrumImages::DrawBandColumn(int image, int band, int level, int peak)
{
    if (image < 0 || image >= kImageCount || band < 0 || band >= kBandCount)
        return;
    level = std::clamp(level, 0, kMaxLevel);
    peak = std::clamp(peak, 0, kMaxLevel);
    const auto pixels = Pixels(image);
    const auto paint = [&](int row, std::uint8_t colour) {
        // Band 5 starts at pixel 20: 20 to 22 take the colour and 23 stays dark.
        std::uint8_t* p = pixels.data() + static_cast<std::size_t>(row) * kWidth + band * kColumnWidth;
        p[0] = colour;
        p[1] = colour;
        p[2] = colour;
        p[3] = 0;
    };
    // The colour depends on the row, not the level, so a taller bar keeps its lower colours and
    // adds further ones on top.
    for (int row = 0; row < level; ++row)
        paint(row, static_cast<std::uint8_t>(kFirstBarColour + (32 * row) / kHeight));
    // The two-row mark is painted after the bar and so stays visible. With level and peak both 10,
    // the bar fills rows 0 to 9 and the mark rows 10 and 11; a peak of 0 still marks rows 0 and 1.
    for (int row = peak; row <= peak + 1 && row < kHeight; ++row)
        paint(row, kPeakColour);
}
