#include "spectrum/SpectrumAnalyser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "spectrum/PeakLevels.h"
#include "tests/spectrum/ToneBuffer.h"

namespace {

using spectrumtest::Format;
using spectrumtest::Play;
using spectrumtest::Tone;
using Tones = std::vector<std::vector<Tone>>;

constexpr std::uint32_t kRates[] = {22050, 44100, 48000, 88200, 96000, 192000};

// The centre of band i.
double BandHz(int band)
{
    return 220 * std::pow(2.0, band / 12.0);
}

class SpectrumAnalyserTest : public testing::Test {
protected:
    void SetUp() override { g_peakLevels.fill(0); }
    void TearDown() override { g_peakLevels.fill(0); }

    // Plays enough of a source for a whole analysis (and a buffer more) into a fresh feed.
    void PlaySource(const SampleFormat& format, const Tones& tones)
    {
        feed = std::make_unique<SpectrumFeed>();
        Play(*feed, format, tones,
            static_cast<std::uint32_t>(SpectrumFeed::FramesKept(format.sampleRate)) + format.sampleRate / 10);
    }

    std::vector<int> Levels(int display)
    {
        analyser->TransformChannel(*feed, display);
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

int Strongest(const std::vector<int>& levels)
{
    return static_cast<int>(std::ranges::max_element(levels) - levels.begin());
}

// Each display shows its own channel, at every rate and sample format: the band of its tone at the
// level of a full-scale sine, and nothing of the other channels' tones.
TEST_F(SpectrumAnalyserTest, EachDisplayShowsItsChannelAtEveryRateAndFormat)
{
    struct Layout {
        const char* name;
        int channels;
        Tones tones;
        int leftBand; // -1: the display stays dark
        int rightBand;
    };
    const Layout layouts[] = {
        {"left only", 2, {{{440, 1}}, {}}, 12, -1},
        {"right only", 2, {{}, {{3520, 1}}}, -1, 48},
        {"a tone per channel", 2, {{{440, 1}}, {{880, 1}}}, 12, 24},
        {"mono", 1, {{{1000, 1}}}, 26, 26},
        // Wave channel order: front left, front right, centre, LFE, back left, back right.
        {"5.1", 6, {{{440, 1}}, {{3520, 1}}, {{1000, 1}}, {{2000, 1}}, {{5000, 1}}, {{7040, 1}}}, 12, 48},
    };
    struct Encoding {
        int bits;
        bool isFloat;
    };
    for (const std::uint32_t rate : kRates)
        for (const Encoding e :
            {Encoding {16, false}, Encoding {24, false}, Encoding {32, false}, Encoding {32, true}})
            for (const Layout& layout : layouts) {
                SCOPED_TRACE(testing::Message()
                    << rate << " Hz, " << e.bits << (e.isFloat ? "-bit float, " : "-bit, ") << layout.name);
                PlaySource(Format(e.bits, e.isFloat, layout.channels, rate), layout.tones);
                for (int display = 0; display < 2; ++display) {
                    const std::vector<int> levels = Levels(display);
                    const int band = display == 0 ? layout.leftBand : layout.rightBand;
                    if (band < 0) {
                        EXPECT_EQ(levels, std::vector<int>(80, 0)) << "display " << display;
                        continue;
                    }
                    EXPECT_EQ(Strongest(levels), band) << "display " << display;
                    EXPECT_GE(levels[band], 72) << "display " << display;
                    EXPECT_LE(levels[band], 73) << "display " << display;
                    for (int i = 0; i < 80; ++i)
                        if (std::abs(i - band) > 3) {
                            ASSERT_EQ(levels[i], 0) << "display " << display << ", band " << i;
                        }
                }
            }
}

// The band a sine lights is the one a 44.1 kHz source lights, from the lowest band to the highest
// below the rate's limit; bands above that limit stay dark.
TEST_F(SpectrumAnalyserTest, ASineLightsTheSameBandAtEveryRate)
{
    struct Case {
        double hz;
        int band;
    };
    const Case cases[]
        = {{220, 0}, {250, 2}, {440, 12}, {1000, 26}, {3520, 48}, {10000, 66}, {20000, 78}, {BandHz(79), 79}};
    for (const std::uint32_t rate : kRates)
        for (const Case c : cases) {
            if (c.hz >= rate / 2.0)
                continue;
            SCOPED_TRACE(testing::Message() << rate << " Hz, a sine of " << c.hz << " Hz");
            PlaySource(Format(32, true, 2, rate), {{{c.hz, 0.5}}, {{c.hz, 0.5}}});
            for (int display = 0; display < 2; ++display)
                EXPECT_EQ(Strongest(Levels(display)), c.band);
        }
    // At 22.05 kHz bands 69 and up (from 11.07 kHz) lie above the limit: a tone just below it
    // lights none of them.
    PlaySource(Format(16, false, 2, 22050), {{{10900, 1}}, {{10900, 1}}});
    const std::vector<int> levels = Levels(0);
    EXPECT_TRUE(std::all_of(levels.begin() + 69, levels.end(), [](int l) { return l == 0; }));
}

// The level rules: a full-scale 1 kHz sine reaches level 72 or 73 as it always has, every 20 dB less
// is 32 levels less, and the display reaches 50 dB down.
TEST_F(SpectrumAnalyserTest, LevelsFollowTheAmplitudeAtEveryRate)
{
    struct Case {
        double amplitude;
        int lowest;
        int highest;
    };
    const Case cases[] = {{1.0, 72, 73}, {0.1, 40, 41}, {0.01, 8, 9}, {0.003, 0, 0}};
    for (const std::uint32_t rate : kRates)
        for (const Case c : cases) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, amplitude " << c.amplitude);
            PlaySource(Format(24, false, 2, rate), {{{1000, c.amplitude}}, {{1000, c.amplitude}}});
            const int level = Levels(0)[26];
            EXPECT_GE(level, c.lowest);
            EXPECT_LE(level, c.highest);
        }
}

// A constant or hum below the lowest band lights no band.
TEST_F(SpectrumAnalyserTest, NothingBelowTheLowestBandLightsABand)
{
    for (const std::uint32_t rate : kRates)
        for (const double hz : {0.0, 50.0, 60.0, 100.0, 120.0, 150.0}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, " << hz << " Hz at full scale");
            PlaySource(Format(32, true, 2, rate), {{{hz, 1}}, {{hz, 1}}});
            EXPECT_EQ(Levels(0), std::vector<int>(80, 0));
        }
}

// Two tones a semitone apart light their two bands, with the bands beside them well below.
TEST_F(SpectrumAnalyserTest, TonesASemitoneApartLightTwoBands)
{
    for (const std::uint32_t rate : kRates)
        for (const int band : {21, 33, 50, 66}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, bands " << band << " and " << band + 1);
            const Tones tones {{{BandHz(band), 0.5}, {BandHz(band + 1), 0.5}}};
            PlaySource(Format(16, false, 1, rate), tones);
            const std::vector<int> levels = Levels(0);
            const int weaker = std::min(levels[band], levels[band + 1]);
            EXPECT_GE(weaker, 60);
            EXPECT_LE(levels[band - 1], weaker - 30);
            EXPECT_LE(levels[band + 2], weaker - 30);
        }
}

// The most recent FramesKept(rate) frames are analysed: after that many frames of silence a tone is
// gone, while a tone in the oldest quarter of them still shows.
TEST_F(SpectrumAnalyserTest, TheMostRecentFramesOfTheLengthAreAnalysed)
{
    for (const std::uint32_t rate : kRates) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        const std::size_t length = SpectrumFeed::FramesKept(rate);
        EXPECT_GE(length, 4096u);
        const SampleFormat format = Format(16, false, 2, rate);
        const Tones tone {{{1000, 1}}, {{1000, 1}}};
        const Tones silence {{}, {}};
        for (const std::size_t quiet : {length, length * 3 / 4}) {
            PlaySource(format, tone);
            Play(*feed, format, silence, quiet);
            EXPECT_EQ(Levels(0)[26] > 0, quiet < length) << quiet << " frames of silence";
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
    EXPECT_EQ(Levels(0), std::vector<int>(80, 0));
    for (int image = 0; image < 2; ++image)
        for (int band = 0; band < 80; ++band)
            ASSERT_EQ(BarHeight(image, band), 0);
}

TEST_F(SpectrumAnalyserTest, PeaksRiseInTheSameAnalysisAndNeverFallThere)
{
    PlaySource(Format(16, false, 2, 44100), {{{1000, 0.1}}, {{1000, 0.1}}});
    g_peakLevels[26] = 80; // display 0 holds a higher peak; display 1 starts from 0
    analyser->AnalyseFeed(*feed);
    const int level = BarHeight(0, 26);
    ASSERT_GT(level, 0);
    ASSERT_LT(level, 79);
    EXPECT_EQ(BarHeight(1, 26), level);
    EXPECT_EQ(g_peakLevels[26], 80);
    EXPECT_EQ(g_peakLevels[80 + 26], level);
    // The mark sits right on top of a bar that set the peak, and at the held peak otherwise.
    const auto pixelAt = [&](int image, int row) {
        return analyser->Images().Pixels(image)[static_cast<std::size_t>(row) * 320 + 4 * 26];
    };
    EXPECT_EQ(pixelAt(1, level), 51);
    EXPECT_EQ(pixelAt(0, level), 0);
    EXPECT_EQ(pixelAt(0, 79), 0); // a peak of 80 has no mark
}

TEST_F(SpectrumAnalyserTest, EachImageAndPeakRowBelongsToItsChannel)
{
    PlaySource(Format(16, false, 2, 48000), {{}, {{1000, 0.1}}});
    analyser->AnalyseFeed(*feed);
    EXPECT_EQ(BarHeight(0, 26), 0);
    EXPECT_GT(BarHeight(1, 26), 0);
    EXPECT_EQ(g_peakLevels[26], 0);
    EXPECT_EQ(g_peakLevels[80 + 26], BarHeight(1, 26));
}

TEST_F(SpectrumAnalyserTest, ClearSpectrumBlanksBothImagesAndKeepsPeaks)
{
    PlaySource(Format(16, false, 2, 44100), {{{3520, 0.25}}, {{3520, 0.25}}});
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
