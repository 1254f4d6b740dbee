// De-emphasis follows the analogue 50/15 µs curve: a sine through the filter comes out with the
// curve's gain, within 0.1 dB across the band, and a stream filtered in blocks equals the same
// stream filtered whole.
#include "engine/DeEmphasis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 44100;
constexpr double kAmplitude = 16000;

// One second of a sine in both channels, 16-bit little-endian stereo.
std::vector<std::uint8_t> Sine(double hz)
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < static_cast<int>(kRate); ++i) {
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(
            std::lround(kAmplitude * std::sin(2 * std::numbers::pi * hz * i / kRate))));
        for (int channel = 0; channel < 2; ++channel) {
            bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    return bytes;
}

// The RMS of one channel over the second half, after the filter has settled.
double Rms(const std::vector<std::uint8_t>& bytes, int channel)
{
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t at = bytes.size() / 2; at + 4 <= bytes.size(); at += 4) {
        const std::size_t i = at + static_cast<std::size_t>(channel) * 2;
        const double v = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
        sum += v * v;
        ++count;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(DeEmphasis, GainFollowsTheAnalogueCurve)
{
    for (const double hz : {100.0, 1000.0, 5000.0, 10000.0, 16000.0, 20000.0}) {
        std::vector<std::uint8_t> bytes = Sine(hz);
        const double before = Rms(bytes, 0);
        DeEmphasis filter;
        filter.ProcessStereo16(bytes);
        for (int channel = 0; channel < 2; ++channel) {
            const double gainDb = 20 * std::log10(Rms(bytes, channel) / before);
            EXPECT_NEAR(gainDb, 20 * std::log10(DeEmphasis::AnalogueGain(hz)), 0.1) << hz << " Hz";
        }
    }
    // The curve itself: nothing at low frequencies, about -4.5 dB at 5 kHz, -9 dB at 16 kHz.
    EXPECT_NEAR(20 * std::log10(DeEmphasis::AnalogueGain(1000)), -0.37, 0.01);
    EXPECT_NEAR(20 * std::log10(DeEmphasis::AnalogueGain(16000)), -9.04, 0.01);
}

TEST(DeEmphasis, BlocksAreOneStreamUntilReset)
{
    const std::vector<std::uint8_t> original = Sine(7000);
    std::vector<std::uint8_t> whole = original;
    DeEmphasis(44100).ProcessStereo16(whole);

    std::vector<std::uint8_t> pieces = original;
    DeEmphasis filter;
    for (std::size_t at = 0; at < pieces.size(); at += 2352 * 3)
        filter.ProcessStereo16(
            std::span(pieces).subspan(at, std::min<std::size_t>(2352 * 3, pieces.size() - at)));
    EXPECT_EQ(pieces, whole);

    // After a reset the filter starts afresh, as a new filter does.
    std::vector<std::uint8_t> again = original;
    filter.Reset();
    filter.ProcessStereo16(again);
    EXPECT_EQ(again, whole);
}

} // namespace
