// The analysis runs for every returned buffer on the GUI thread: after construction it must not
// allocate.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "spectrum/PeakLevels.h"
#include "spectrum/SpectrumAnalyser.h"
#include "tests/spectrum/AllocationCounter.h"

namespace {

TEST(SpectrumAnalyser, AnalysingDecayingAndClearingAllocateNothing)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    auto feed = std::make_unique<SpectrumFeed>();
    for (std::size_t i = 0; i < 4096; ++i) {
        feed->firstBlock[i] = static_cast<std::int16_t>((i * 7919) % 20000 - 10000);
        feed->secondBlock[i] = static_cast<std::int16_t>((i * 104729) % 30000 - 15000);
    }
    const std::vector<std::byte> buffer(20000, std::byte {0x11});

    const long before = AllocationCount();
    analyser->AnalyseFeed(*feed); // the first buffer builds the sine tables, in place
    analyser->AnalyseFeed(*feed);
    feed->CopyFrom(buffer);
    analyser->AnalyseFeed(*feed);
    SpectrumAnalyser::DecayPeaks(SpectrumAnalyser::kStatePlaying);
    SpectrumAnalyser::DecayPeaks(SpectrumAnalyser::kStateStopped);
    analyser->ClearSpectrum();
    EXPECT_EQ(AllocationCount(), before);
    g_peakLevels.fill(0);
}

} // namespace
