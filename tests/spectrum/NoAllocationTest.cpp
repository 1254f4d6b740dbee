// The feed and the analysis run for every returned buffer on the GUI thread: after construction
// they must not allocate, not even when the sample rate changes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "spectrum/PeakLevels.h"
#include "spectrum/SpectrumAnalyser.h"
#include "tests/spectrum/AllocationCounter.h"
#include "tests/spectrum/ToneBuffer.h"

namespace {

TEST(SpectrumAnalyser, AnalysingDecayingAndClearingAllocateNothing)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    auto feed = std::make_unique<SpectrumFeed>();
    const std::vector<std::vector<spectrumtest::Tone>> tones {{{440, 0.5}}, {{1000, 0.5}}};
    const SampleFormat cd = spectrumtest::Format(16, false, 2, 44100);
    const SampleFormat high = spectrumtest::Format(24, false, 6, 192000);
    const std::vector<std::byte> cdBuffer = spectrumtest::ToneBytes(cd, tones, 0, 4410);
    const std::vector<std::byte> highBuffer = spectrumtest::ToneBytes(high, tones, 0, 19200);

    const long before = AllocationCount();
    feed->CopyFrom(cdBuffer, cd);
    analyser->AnalyseFeed(*feed); // the first buffer builds the sine tables, in place
    analyser->AnalyseFeed(*feed);
    feed->CopyFrom(highBuffer, high);
    analyser->AnalyseFeed(*feed); // a new rate: a longer transform, new window and edges
    feed->CopyFrom(cdBuffer, cd);
    analyser->AnalyseFeed(*feed);
    SpectrumAnalyser::DecayPeaks(SpectrumAnalyser::kStatePlaying);
    SpectrumAnalyser::DecayPeaks(SpectrumAnalyser::kStateStopped);
    analyser->ClearSpectrum();
    EXPECT_EQ(AllocationCount(), before);
    g_peakLevels.fill(0);
}

} // namespace
