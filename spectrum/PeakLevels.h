#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Held peaks of the spectrum display, one for the whole process, all 0 at start. Entry d * 80 + i is
// the peak of band i of display d (0 for "LEFT", 1 for "RIGHT"); values stay within
// 0 .. 80. Raised by SpectrumAnalyser::AnalyseFeed, lowered by SpectrumAnalyser::DecayPeaks, both on
// the GUI thread only, so there is no lock.
inline constexpr std::size_t kPeakLevelCount = 160;
extern std::array<std::int32_t, kPeakLevelCount> g_peakLevels;
