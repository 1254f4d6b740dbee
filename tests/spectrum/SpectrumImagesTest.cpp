/*
 * Checks the spectrum palette and the two 320 x 80 images of palette indices that share one block
 * of memory with their bitmap header and colours. The tests draw columns with DrawBandColumn, then
 * read the result back through Pixels, DibBytes or ScanLine. Rows in Pixels count from the bottom,
 * while ScanLine counts from the top, so a test has to know which view it reads.
 */
#include "spectrum/SpectrumImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "spectrum/SpectrumColours.h"

namespace {

// Samples the ends of each colour ramp and some entries between. From 48 the green falls by 16 an
// entry, so 51 has 239 - 3 * 16 = 191, and the last entry, 63, ends at 0.
TEST(SpectrumColours, RampsAndNamedEntries)
{
    struct Case {
        int index;
        SpectrumColour colour;
    };
    for (const Case c :
        {Case {0, {0, 0, 0}}, Case {7, {255, 255, 255}}, Case {8, {64, 64, 64}}, Case {14, {128, 128, 0}},
            Case {15, {192, 192, 192}}, Case {16, {0, 15, 0}}, Case {31, {0, 255, 0}},
            Case {32, {15, 255, 0}}, Case {47, {255, 255, 0}}, Case {48, {255, 239, 0}},
            Case {51, {255, 191, 0}}, Case {62, {255, 15, 0}}, Case {63, {255, 0, 0}}}) {
        const SpectrumColour& got = SpectrumColours[c.index];
        EXPECT_EQ(got.red, c.colour.red) << c.index;
        EXPECT_EQ(got.green, c.colour.green) << c.index;
        EXPECT_EQ(got.blue, c.colour.blue) << c.index;
    }
}

TEST(SpectrumImages, BitmapHeaderColoursAndLayout)
{
    const SpectrumImages images;
    const SpectrumImages::Header& h = images.header();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 320);
    EXPECT_EQ(h.biHeight, 80);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, 0u);
    // One byte per pixel: 320 * 80 = 25600 for a single image, although two images follow the
    // colours.
    EXPECT_EQ(h.biSizeImage, 25600u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 64u);
    EXPECT_EQ(h.biClrImportant, 64u);

    // One block: header, then blue-green-red-0 quads, then image 0 and image 1, all black.
    const std::span<const std::byte> dib = images.DibBytes();
    // This has to stop the test on failure, because the checks below index into the block up to
    // its expected end.
    ASSERT_EQ(dib.size(), 40u + 256u + 51200u);
    const auto byteAt = [&](std::size_t i) { return std::to_integer<int>(dib[i]); };
    EXPECT_EQ(byteAt(0), 40);
    // The width is stored low byte first: 320 is 0x140, so byte 4 holds 64 and byte 5 holds 1.
    EXPECT_EQ(byteAt(4), 320 & 0xff);
    EXPECT_EQ(byteAt(5), 320 >> 8);
    for (int k = 0; k < 64; ++k) {
        const std::size_t at = 40 + 4 * static_cast<std::size_t>(k);
        ASSERT_EQ(byteAt(at), SpectrumColours[k].blue) << k;
        ASSERT_EQ(byteAt(at + 1), SpectrumColours[k].green) << k;
        ASSERT_EQ(byteAt(at + 2), SpectrumColours[k].red) << k;
        ASSERT_EQ(byteAt(at + 3), 0) << k;
    }
    // Image 0 starts after 40 header bytes and 64 * 4 colour bytes, at 296. Comparing addresses
    // shows that Pixels gives a view into the block and not a copy.
    EXPECT_EQ(static_cast<const void*>(images.Pixels(0).data()), static_cast<const void*>(dib.data() + 296));
    EXPECT_EQ(static_cast<const void*>(images.Pixels(1).data()),
        static_cast<const void*>(dib.data() + 296 + 25600));
    for (std::size_t i = 296; i < dib.size(); ++i)
        ASSERT_EQ(byteAt(i), 0) << i;
}

// The colour of band column `band`, row `row` (0 = bottom), pixel `x` (0 .. 3) of an image.
int Pixel(const SpectrumImages& images, int image, int band, int row, int x)
{
    // Each band takes 4 of the 320 bytes in a row, which makes room for 80 bands. Band 37 in row 2
    // starts at 2 * 320 + 148 = 788.
    return images.Pixels(image)[static_cast<std::size_t>(row) * 320 + 4 * band + x];
}

TEST(SpectrumImages, BandColumnsAndPeakMarks)
{
    struct Case {
        int level;
        int peak;
        int markFrom; // first row of the peak mark, or -1
        int markTo; // last row of the peak mark
    };
    // The mark takes two rows starting at the peak, cut off at the top row: a peak of 79 leaves
    // one row and a peak of 80 none.
    for (const Case c : {Case {80, 80, -1, -1}, Case {0, 0, 0, 1}, Case {30, 50, 50, 51},
             Case {30, 30, 30, 31}, Case {79, 79, 79, 79}, Case {0, 79, 79, 79}}) {
        for (const int band : {0, 37, 79}) {
            SCOPED_TRACE(
                testing::Message() << "level " << c.level << ", peak " << c.peak << ", band " << band);
            // New images for each case, so that the count of lit pixels below sees one draw only.
            SpectrumImages images;
            images.DrawBandColumn(1, band, c.level, c.peak);
            for (int row = 0; row < 80; ++row) {
                int expected = 0;
                if (row < c.level)
                    expected = 32 + (32 * row) / 80;
                else if (row >= c.markFrom && row <= c.markTo)
                    expected = 51;
                for (int x = 0; x < 3; ++x)
                    ASSERT_EQ(Pixel(images, 1, band, row, x), expected) << "row " << row;
                ASSERT_EQ(Pixel(images, 1, band, row, 3), 0) << "the dark fourth column, row " << row;
            }
            // Nothing outside the column, and nothing in the other image.
            std::size_t lit = 0;
            for (const std::uint8_t p : images.Pixels(1))
                lit += p != 0;
            const int markRows = c.markFrom < 0 ? 0 : c.markTo - c.markFrom + 1;
            // Bar and mark never overlap in these cases, so their rows add up: level 30 with peak
            // 50 lights 3 * (30 + 2) = 96 pixels.
            EXPECT_EQ(lit, static_cast<std::size_t>(3 * (c.level + markRows)));
            for (const std::uint8_t p : images.Pixels(0))
                ASSERT_EQ(p, 0);
        }
    }
}

TEST(SpectrumImages, BarColoursClimbFromGreenToRed)
{
    SpectrumImages images;
    images.DrawBandColumn(0, 3, 80, 80);
    struct Case {
        int row;
        int colour;
    };
    // The rows lie on both sides of a colour step: 32 * 2 / 80 rounds down to 0 and 32 * 3 / 80 to
    // 1, giving 32 and 33.
    for (const Case c : {Case {0, 32}, Case {2, 32}, Case {3, 33}, Case {40, 48}, Case {77, 62},
             Case {78, 63}, Case {79, 63}})
        EXPECT_EQ(Pixel(images, 0, 3, c.row, 0), c.colour) << "row " << c.row;
}

TEST(SpectrumImages, ScanLinesCountFromTheTopAndClearingBlanksBothImages)
{
    SpectrumImages images;
    images.DrawBandColumn(0, 2, 1, 1); // bottom row bar, rows 1 and 2 the mark
    images.DrawBandColumn(1, 2, 80, 80);
    EXPECT_EQ(images.ScanLine(0, 79)[8], 32); // bottom line on screen
    EXPECT_EQ(images.ScanLine(0, 78)[8], 51);
    EXPECT_EQ(images.ScanLine(0, 0)[8], 0); // top line on screen
    EXPECT_EQ(images.ScanLine(1, 0)[8], 63);

    images.ClearAll();
    for (int image = 0; image < 2; ++image)
        for (const std::uint8_t p : images.Pixels(image))
            ASSERT_EQ(p, 0);
}

} // namespace
