/*
 * Checks how a feed's two blocks of 16-bit values become 80 band levels, two bar images and the
 * shared peak levels. Some tests write coefficients straight into the long and short data and read
 * BandLevel; others fill the feed with a sine, run AnalyseFeed and read the bar heights back from
 * the pixels. Bands 0 to 31 use the long data, bands 32 to 79 the short data. The peaks are
 * global, 80 for each image, and outlive the analyser, so the fixture zeroes them around each
 * test.
 */
#include "spectrum/SpectrumAnalyser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "spectrum/PeakLevels.h"

namespace {

class SpectrumAnalyserTest : public testing::Test {
protected:
    void SetUp() override { g_peakLevels.fill(0); }
    void TearDown() override { g_peakLevels.fill(0); }

    // A 16-bit stereo buffer at 44100 Hz with the same sine in both channels, as the frame copies it.
    void FillSine(double hz, double amplitude)
    {
        std::vector<std::int16_t> buffer(SpectrumFeed::kCopyBytes / 2);
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            // Integer division gives both values of a frame the same time: i = 6 and i = 7 are
            // both frame 3.
            const double t = static_cast<double>(i / 2) / 44100.0;
            buffer[i]
                = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * t)));
        }
        feed->CopyFrom(buffer.data(), buffer.size() * sizeof(std::int16_t));
    }

    std::vector<int> Levels()
    {
        std::vector<int> levels(80);
        for (int i = 0; i < 80; ++i)
            levels[i] = analyser->BandLevel(i);
        return levels;
    }

    // The height of the bar drawn for a band of an image.
    int BarHeight(int image, int band)
    {
        const auto pixels = analyser->Images().Pixels(image);
        int row = 0;
        // Bars grow from row 0, and each band is 4 pixels wide, so band 26 starts at column 104.
        // The value 51 is the peak mark: it must end the count, or a bar with its mark on top
        // would read one row too high. Testing the row first keeps the index in range for a full
        // bar.
        while (row < 80 && pixels[static_cast<std::size_t>(row) * 320 + 4 * band] != 0
            && pixels[static_cast<std::size_t>(row) * 320 + 4 * band] != 51)
            ++row;
        return row;
    }

    std::unique_ptr<SpectrumAnalyser> analyser = std::make_unique<SpectrumAnalyser>();
    std::unique_ptr<SpectrumFeed> feed = std::make_unique<SpectrumFeed>();
};

TEST_F(SpectrumAnalyserTest, BandEdges)
{
    // Band b runs from its edge up to, but not including, the next one, so 33 edges bound the 32
    // long bands and 49 the 48 short ones. Band 79 lies between 476 and 505 and ends at index 504.
    const std::vector<std::int32_t> low {20, 22, 23, 24, 26, 27, 29, 30, 32, 34, 36, 38, 40, 43, 45, 48, 51,
        54, 57, 60, 64, 67, 71, 75, 80, 85, 90, 95, 101, 107, 113, 119, 127};
    const std::vector<std::int32_t> high {32, 34, 36, 38, 40, 43, 45, 48, 51, 54, 57, 60, 64, 67, 71, 75, 80,
        85, 90, 95, 101, 107, 113, 119, 127, 134, 142, 150, 159, 169, 179, 189, 201, 213, 225, 238, 253, 268,
        284, 300, 318, 337, 357, 378, 401, 425, 450, 476, 505};
    EXPECT_EQ(
        std::vector<std::int32_t>(analyser->LowBandEdges().begin(), analyser->LowBandEdges().end()), low);
    EXPECT_EQ(
        std::vector<std::int32_t>(analyser->HighBandEdges().begin(), analyser->HighBandEdges().end()), high);
    // Entry 0 becomes non-zero when the first transform builds its sine tables, so 0 shows that
    // construction leaves them unbuilt.
    EXPECT_EQ(analyser->LongWork()[0], 0);
    EXPECT_EQ(analyser->ShortWork()[0], 0);
}

TEST_F(SpectrumAnalyserTest, BandLevelFromTheLargestMagnitude)
{
    struct Case {
        int band;
        int index; // coefficient set, in the long data for bands < 32, else the short data
        double value;
        int level;
    };
    // v is half the band maximum, times 4 for the short bands; level trunc(16 log10(v^2)), 0 .. 80.
    for (const Case c : {
             Case {5, 27, 2.0, 0}, // v = 1
             Case {5, 27, 20.0, 32}, // v = 10
             Case {5, 27, 200.0, 64}, // v = 100
             Case {5, 27, 1.0, 0}, // v = 0.5: negative, so 0
             Case {5, 27, 2000.0, 80}, // v = 1000: 96, so 80
             Case {5, 27, 3.0, 5}, // v = 1.5: 5.63 truncated
             Case {5, 27, -25.0, 35}, // magnitude 25, v = 12.5
             Case {40, 51, 25.0, 54}, // short band: v = 50
             Case {0, 20, 20.0, 32}, // first index of band 0
             Case {31, 126, 20.0, 32}, // last index of band 31
             Case {32, 32, 5.0, 32}, // first index of band 32: v = 10
             Case {79, 504, 5.0, 32}, // last index of band 79
         }) {
        SCOPED_TRACE(testing::Message() << "band " << c.band << ", value " << c.value);
        auto longData = analyser->LongData();
        auto shortData = analyser->ShortData();
        // Both sets still hold the previous case's coefficient, so both are cleared. All 80 bands
        // are then checked, which catches a value that reaches a neighbour or the wrong set. For
        // band 40, 25 gives v = 50 and 16 log10(2500) = 54.4, so level 54.
        std::ranges::fill(longData, 0.0);
        std::ranges::fill(shortData, 0.0);
        (c.band < 32 ? longData[c.index] : shortData[c.index]) = c.value;
        for (int band = 0; band < 80; ++band)
            ASSERT_EQ(analyser->BandLevel(band), band == c.band ? c.level : 0) << "band " << band;
    }
}

TEST_F(SpectrumAnalyserTest, BandEdgeBelongsToTheHigherBand)
{
    auto longData = analyser->LongData();
    std::ranges::fill(longData, 0.0);
    std::ranges::fill(analyser->ShortData(), 0.0);
    // 20 gives level 32 and 2 gives level 0, so band 0 would show 32 if it took in its upper edge.
    longData[22] = 20.0; // edge between bands 0 and 1
    longData[21] = 2.0;
    EXPECT_EQ(analyser->BandLevel(0), 0);
    EXPECT_EQ(analyser->BandLevel(1), 32);
    longData[127] = 2000; // the upper edge of band 31 is not part of it
    EXPECT_EQ(analyser->BandLevel(31), 0);
}

TEST_F(SpectrumAnalyserTest, SinesLightTheirBandInBothDisplays)
{
    struct Case {
        double hz;
        int band;
    };
    // A sine peaks near long index hz * 4096 / 44100 or short index hz * 1024 / 44100. 440 Hz
    // gives 40.9, in band 12 (40 to 42); 1000 Hz gives 92.9, in band 26 (90 to 94); 3520 Hz gives
    // short index 81.7, in band 48 (80 to 84).
    for (const Case c : {Case {440, 12}, Case {1000, 26}, Case {3520, 48}}) {
        SCOPED_TRACE(c.hz);
        FillSine(c.hz, 3000);
        for (const auto* block : {&feed->firstBlock, &feed->secondBlock}) {
            analyser->TransformBlock(*block);
            const std::vector<int> levels = Levels();
            const auto strongest = std::ranges::max_element(levels) - levels.begin();
            EXPECT_EQ(strongest, c.band);
            // max_element returns the first of equal levels, so the strict comparisons are needed
            // to rule out a tie with a neighbour.
            EXPECT_GT(levels[c.band], levels[c.band - 1]);
            EXPECT_GT(levels[c.band], levels[c.band + 1]);
        }
        // Analysis never lowers a peak, so one left by the previous sine could stand above the new
        // bar and break the comparison with its height.
        g_peakLevels.fill(0);
        analyser->AnalyseFeed(*feed);
        for (int image = 0; image < 2; ++image) {
            int strongest = 0;
            for (int band = 1; band < 80; ++band)
                if (BarHeight(image, band) > BarHeight(image, strongest))
                    strongest = band;
            EXPECT_EQ(strongest, c.band) << "image " << image;
            EXPECT_EQ(g_peakLevels[80 * image + c.band], BarHeight(image, c.band));
        }
    }
}

TEST_F(SpectrumAnalyserTest, ZerosGiveLevelZeroAndKeepThePeaks)
{
    for (std::size_t i = 0; i < kPeakLevelCount; ++i)
        g_peakLevels[i] = static_cast<std::int32_t>(i % 81);
    const auto before = g_peakLevels;
    analyser->AnalyseFeed(*feed); // an all-zero feed
    EXPECT_EQ(g_peakLevels, before);
    EXPECT_EQ(Levels(), std::vector<int>(80, 0));
    for (int image = 0; image < 2; ++image)
        for (int band = 0; band < 80; ++band)
            ASSERT_EQ(BarHeight(image, band), 0);
}

TEST_F(SpectrumAnalyserTest, PeaksRiseInTheSameAnalysisAndNeverFallThere)
{
    FillSine(1000, 3000);
    g_peakLevels[26] = 80; // display 0 holds a higher peak; display 1 starts from 0
    analyser->AnalyseFeed(*feed);
    const int level = BarHeight(0, 26);
    // The level must be above 0 to show a bar at all, and below 79 so that row 79 is not the row
    // right on top of the bar.
    ASSERT_GT(level, 0);
    ASSERT_LT(level, 79);
    EXPECT_EQ(g_peakLevels[26], 80);
    EXPECT_EQ(g_peakLevels[80 + 26], BarHeight(1, 26));
    // The mark sits right on top of a bar that set the peak, and at the held peak otherwise.
    const auto pixelAt = [&](int image, int row) {
        return analyser->Images().Pixels(image)[static_cast<std::size_t>(row) * 320 + 4 * 26];
    };
    // A bar of height h fills rows 0 to h - 1, so row h is the first above it and carries the mark
    // when the peak equals h.
    EXPECT_EQ(pixelAt(1, BarHeight(1, 26)), 51);
    EXPECT_EQ(pixelAt(0, level), 0);
    EXPECT_EQ(pixelAt(0, 79), 0); // a peak of 80 has no mark
}

TEST_F(SpectrumAnalyserTest, EachDisplayShowsItsOwnBlock)
{
    FillSine(1000, 3000);
    feed->firstBlock.fill(0);
    analyser->AnalyseFeed(*feed);
    EXPECT_EQ(BarHeight(0, 26), 0);
    EXPECT_GT(BarHeight(1, 26), 0);
    EXPECT_EQ(g_peakLevels[26], 0);
    EXPECT_GT(g_peakLevels[80 + 26], 0);
}

TEST_F(SpectrumAnalyserTest, ValuesBeyond4096ChangeNothing)
{
    FillSine(440, 8000);
    analyser->AnalyseFeed(*feed);
    // The pixels are copied because the second analysis draws into the same images.
    const std::vector<std::uint8_t> image0(
        analyser->Images().Pixels(0).begin(), analyser->Images().Pixels(0).end());
    const std::vector<std::uint8_t> image1(
        analyser->Images().Pixels(1).begin(), analyser->Images().Pixels(1).end());
    const auto peaks = g_peakLevels;

    for (std::size_t i = 4096; i < SpectrumFeed::kBlockValues; ++i) {
        feed->firstBlock[i] = 32767;
        feed->secondBlock[i] = -32768;
    }
    // The second run must start from the same peaks as the first; peaks left standing would hide a
    // level that came out lower.
    g_peakLevels.fill(0);
    analyser->AnalyseFeed(*feed);
    EXPECT_TRUE(std::ranges::equal(analyser->Images().Pixels(0), image0));
    EXPECT_TRUE(std::ranges::equal(analyser->Images().Pixels(1), image1));
    EXPECT_EQ(g_peakLevels, peaks);
}

TEST_F(SpectrumAnalyserTest, ClearSpectrumBlanksBothImagesAndKeepsPeaks)
{
    FillSine(3520, 8000);
    analyser->AnalyseFeed(*feed);
    const auto peaks = g_peakLevels;
    analyser->ClearSpectrum();
    for (int image = 0; image < 2; ++image)
        EXPECT_TRUE(
            std::ranges::all_of(analyser->Images().Pixels(image), [](std::uint8_t p) { return p == 0; }));
    EXPECT_EQ(g_peakLevels, peaks);
}

TEST_F(SpectrumAnalyserTest, DecayPeaksByPlayerState)
{
    const auto start = [] {
        for (std::size_t i = 0; i < kPeakLevelCount; ++i)
            g_peakLevels[i] = static_cast<std::int32_t>(i % 81);
    };
    start();
    const auto held = g_peakLevels;

    for (const int state : {SpectrumAnalyser::kStatePaused, SpectrumAnalyser::kStateImporting}) {
        SpectrumAnalyser::DecayPeaks(state);
        EXPECT_EQ(g_peakLevels, held) << "state " << state;
    }

    // The peaks still have their starting values here, because the two states above changed
    // nothing. One Playing tick takes off 1 and stops at 0: 80 becomes 79, and 0 stays 0.
    SpectrumAnalyser::DecayPeaks(SpectrumAnalyser::kStatePlaying);
    for (std::size_t i = 0; i < kPeakLevelCount; ++i)
        ASSERT_EQ(g_peakLevels[i], std::max(held[i] - 1, 0)) << i;

    SpectrumAnalyser::DecayPeaks(SpectrumAnalyser::kStateStopped);
    EXPECT_TRUE(std::ranges::all_of(g_peakLevels, [](std::int32_t p) { return p == 0; }));

    // A peak of 80 falls to 0 in 80 ticks of Playing (4 s at 50 ms) and stays there.
    g_peakLevels[3] = 80;
    for (int tick = 1; tick <= 80; ++tick) {
        SpectrumAnalyser::DecayPeaks(SpectrumAnalyser::kStatePlaying);
        ASSERT_EQ(g_peakLevels[3], 80 - tick);
    }
    // One tick more than the peak's height shows that it does not go on to -1.
    SpectrumAnalyser::DecayPeaks(SpectrumAnalyser::kStatePlaying);
    EXPECT_EQ(g_peakLevels[3], 0);
}

} // namespace
