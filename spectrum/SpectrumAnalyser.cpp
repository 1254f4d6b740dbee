#include "spectrum/SpectrumAnalyser.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "spectrum/PeakLevels.h"
#include "spectrum/SineTransform.h"

namespace {
// The lowest band is centred on 27.5 Hz; its lower edge lies a quarter tone below.
constexpr double kLowestEdgeHz = 26.71712838;
// The coefficients of a transform are taken to span 0 to this many Hz.
constexpr double kSpanHz = 5512;
constexpr double kSampleScale = 0.000030517578125; // 2^-15: full-scale 16-bit to 1.0
constexpr int kHalfBlock = 2048;
constexpr int kBlockValues = SpectrumAnalyser::kLongLength;

double MaxMagnitude(std::span<const double> coefficients)
{
    double m = 0;
    for (const double c : coefficients)
        m = std::max(m, std::fabs(c));
    return m;
}
} // namespace

static_assert(SpectrumAnalyser::kWorkEntries >= SineTransformWorkSize(SpectrumAnalyser::kLongLength));
static_assert(SpectrumAnalyser::kWorkEntries >= SineTransformWorkSize(SpectrumAnalyser::kShortLength));

SpectrumAnalyser::SpectrumAnalyser()
{
    for (int i = 0; i <= kLowBands; ++i) {
        const double edge = std::pow(2.0, i / 12.0) * kLowestEdgeHz * 8192 * 0.5 / kSpanHz + 1;
        m_lowBandEdges[i] = std::min(static_cast<std::int32_t>(edge), kLongLength - 1);
    }
    for (int j = kLowBands; j <= kBandCount; ++j) {
        const double edge = std::pow(2.0, j / 12.0) * kLowestEdgeHz * kShortLength / kSpanHz + 1;
        m_highBandEdges[j - kLowBands] = std::min(static_cast<std::int32_t>(edge), kShortLength - 1);
    }
    for (int j = 0; j < kHalfBlock; ++j)
        m_window[j] = std::sin(j * 3.141592653589793 * 0.0001220703125 * 0.5);
    m_longWork[0] = 0;
    m_shortWork[0] = 0;
}

void SpectrumAnalyser::TransformBlock(std::span<const std::int16_t> block)
{
    assert(block.size() >= static_cast<std::size_t>(kBlockValues));
    const double* w = m_window.data();
    const std::int16_t* s = block.data();
    // The window rises over the first half of the block and falls as its mirror over the second.
    for (int k = 0; k < kHalfBlock; ++k) {
        m_longData[k] = s[k] * w[k] * kSampleScale;
        m_longData[kHalfBlock + k] = s[kHalfBlock + k] * w[kHalfBlock - 1 - k] * kSampleScale;
    }
    // The short transform sees the last quarter of the block with every fourth window entry.
    const std::int16_t* tail = s + kBlockValues - kShortLength;
    for (int k = 0; k < kShortLength / 2; ++k) {
        m_shortData[k] = tail[k] * w[4 * k] * kSampleScale;
        m_shortData[kShortLength / 2 + k] = tail[kShortLength / 2 + k] * w[2044 - 4 * k] * kSampleScale;
    }
    SineTransform(kLongLength, m_longData, m_longWork, m_longTable);
    SineTransform(kShortLength, m_shortData, m_shortWork, m_shortTable);
    // Coefficient 0 holds the last one (k = n) and coefficient 1 the lowest; neither is shown.
    m_longData[0] = m_longData[1] = 0;
    m_shortData[0] = m_shortData[1] = 0;
}

int SpectrumAnalyser::BandLevel(int band) const
{
    double acc = 0;
    if (band < kLowBands) {
        const auto first = static_cast<std::size_t>(m_lowBandEdges[band]);
        const auto end = static_cast<std::size_t>(m_lowBandEdges[band + 1]);
        acc = MaxMagnitude(std::span(m_longData).subspan(first, end - first));
    } else {
        const auto first = static_cast<std::size_t>(m_highBandEdges[band - kLowBands]);
        const auto end = static_cast<std::size_t>(m_highBandEdges[band - kLowBands + 1]);
        // A quarter of the values: scaled up to match the long transform.
        acc = MaxMagnitude(std::span(m_shortData).subspan(first, end - first)) * 4;
    }
    const double v = acc * 0.5;
    if (v == 0)
        return 0;
    const auto level = static_cast<int>(16 * std::log10(v * v)); // 0.625 dB per level
    return std::clamp(level, 0, SpectrumImages::kMaxLevel);
}

void SpectrumAnalyser::AnalyseBlock(std::span<const std::int16_t> block, int image)
{
    TransformBlock(block);
    m_images.Clear(image);
    std::int32_t* peaks = g_peakLevels.data() + static_cast<std::size_t>(image) * kBandCount;
    for (int i = 0; i < kBandCount; ++i) {
        const int level = BandLevel(i);
        if (peaks[i] < level)
            peaks[i] = level;
        m_images.DrawBandColumn(image, i, level, peaks[i]);
    }
}

void SpectrumAnalyser::AnalyseFeed(const SpectrumFeed& feed)
{
    AnalyseBlock(feed.firstBlock, 0);
    AnalyseBlock(feed.secondBlock, 1);
}

void SpectrumAnalyser::DecayPeaks(int playerState)
{
    if (playerState == kStatePlaying) {
        for (std::int32_t& p : g_peakLevels)
            if (p > 0)
                --p;
    } else if (playerState == kStateStopped) {
        g_peakLevels.fill(0);
    }
}
