#include "spectrum/SpectrumAnalyser.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "spectrum/PeakLevels.h"

namespace {
// Band i is centred on 220 * 2^(i/12) Hz; the lower edge of band 0 is 220 Hz lowered by a quarter
// tone, 220 * 2^(-1/24).
constexpr double kLowestEdgeHz = 213.73702704;
// The rate the analyser is set up for before the first buffer.
constexpr std::uint32_t kReferenceRate = 44100;
// v of a full-scale sine, which puts it at level 73 as the display has always shown it.
constexpr double kFullScaleV = 205;
} // namespace

SpectrumAnalyser::SpectrumAnalyser()
{
    // Nothing built yet: the first transform of a length builds its tables.
    m_work[0] = 0;
    SetUp(kReferenceRate);
}

void SpectrumAnalyser::SetUp(std::uint32_t sampleRate)
{
    m_rate = sampleRate;
    const std::uint32_t rate = sampleRate == 0 ? kReferenceRate : sampleRate;
    m_length = static_cast<std::int32_t>(SpectrumFeed::FramesKept(rate));
    const int n = m_length;
    // A Hann window, sin^2 (pi (j + 1/2) / n): its side lobes fall fast enough that DC and hum
    // stay out of band 0, and its main lobe is narrow enough for neighbouring semitones.
    double sum = 0;
    for (int j = 0; j < n; ++j) {
        const double s = std::sin(std::numbers::pi * (j + 0.5) / n);
        m_window[static_cast<std::size_t>(j)] = s * s;
        sum += s * s;
    }
    // A sine of amplitude a peaks at a * sum / 2 in the coefficients.
    const double scale = kFullScaleV * 2 / sum;
    m_levelScale = scale * scale;
    // Coefficient k stands for k * rate / (2n) Hz; a band starts at the first one above its edge.
    const double perHz = 2.0 * n / rate;
    for (int i = 0; i <= kBandCount; ++i) {
        const double edge = std::pow(2.0, i / 12.0) * kLowestEdgeHz * perHz;
        m_bandEdges[static_cast<std::size_t>(i)]
            = std::clamp(static_cast<std::int32_t>(edge) + 1, std::int32_t {2}, n - 1);
    }
}

void SpectrumAnalyser::TransformChannel(const SpectrumFeed& feed, int display)
{
    if (feed.SampleRate() != m_rate)
        SetUp(feed.SampleRate());
    const std::size_t n = static_cast<std::size_t>(m_length);
    const SpectrumFeed::Stretch frames = feed.Latest(display, n);
    // The frames are windowed on their way in, the older piece first.
    double* x = m_data.data();
    const double* w = m_window.data();
    const std::size_t split = frames.older.size();
    const double* older = frames.older.data();
    for (std::size_t k = 0; k < split; ++k)
        x[k] = older[k] * w[k];
    const double* newer = frames.newer.data();
    for (std::size_t k = split; k < n; ++k)
        x[k] = newer[k - split] * w[k];
    SineTransform(m_length, std::span(m_data).first(n), m_work, m_table);
    // Coefficient 0 holds the last one (k = n) and coefficient 1 the lowest; neither is shown.
    x[0] = x[1] = 0;
}

int SpectrumAnalyser::BandLevel(int band) const
{
    // Even coefficients see the part of a tone that is odd about the window's centre and odd ones
    // the even part, so a tone's strength is split between neighbours by its phase; half the
    // neighbours' energy added back makes the level steady from one buffer to the next.
    const double* x = m_data.data();
    const std::int32_t first = m_bandEdges[static_cast<std::size_t>(band)];
    const std::int32_t end = m_bandEdges[static_cast<std::size_t>(band) + 1];
    double energy = 0;
    for (std::int32_t k = first; k < end; ++k)
        energy = std::max(energy, x[k] * x[k] + 0.5 * (x[k - 1] * x[k - 1] + x[k + 1] * x[k + 1]));
    const double vSquared = energy * m_levelScale;
    if (vSquared == 0)
        return 0;
    const double level = 16 * std::log10(vSquared); // 0.625 dB per level
    return static_cast<int>(std::clamp(level, 0.0, double {SpectrumImages::kMaxLevel}));
}

void SpectrumAnalyser::AnalyseDisplay(const SpectrumFeed& feed, int display)
{
    TransformChannel(feed, display);
    m_images.Clear(display);
    std::int32_t* peaks = g_peakLevels.data() + static_cast<std::size_t>(display) * kBandCount;
    for (int i = 0; i < kBandCount; ++i) {
        const int level = BandLevel(i);
        if (peaks[i] < level)
            peaks[i] = level;
        m_images.DrawBandColumn(display, i, level, peaks[i]);
    }
}

void SpectrumAnalyser::AnalyseFeed(const SpectrumFeed& feed)
{
    for (int display = 0; display < SpectrumFeed::kDisplayCount; ++display)
        AnalyseDisplay(feed, display);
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
