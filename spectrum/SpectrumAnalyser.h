#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "spectrum/SpectrumFeed.h"
#include "spectrum/SpectrumImages.h"

// The view's spectrum analysis: band tables, window, the work areas, tables and data of the two
// transform lengths, and the two images they are drawn into. The view owns one and calls it on the
// GUI thread only; nothing here takes a lock.
//
// Use from the view:
//   window creation  construct it (all tables are built here, both images black; the sine tables
//                    inside the work areas are built by the first analysed buffer). About 110 KB:
//                    keep it on the heap, e.g. std::unique_ptr made in the window creation.
//   returned buffer  AnalyseFeed(frame's feed), then compose and show Images().
//   50 ms timer      DecayPeaks(player state); it repaints nothing.
//   UM_CLEAR_SPECTRUM ClearSpectrum(), then redraw.
// Nothing is allocated after construction.
class SpectrumAnalyser {
public:
    static constexpr int kBandCount = 80;
    static constexpr int kLongLength = 4096; // transform of the whole block: bands 0 .. 31
    static constexpr int kShortLength = 1024; // transform of its last quarter: bands 32 .. 79
    static constexpr int kLowBands = 32;
    static constexpr int kWorkEntries = 66; // enough for either length

    // Player state values as the shell's PlayerState numbers them; DecayPeaks takes the plain int.
    static constexpr int kStateStopped = 1;
    static constexpr int kStatePlaying = 2;
    static constexpr int kStatePaused = 3;
    static constexpr int kStateImporting = 4;

    // Builds m_lowBandEdges, m_highBandEdges, m_window, zeroes entry 0 of both work areas and makes
    // the images (the view's window-creation step).
    SpectrumAnalyser();

    // Analyses both blocks of the feed: for each, TransformBlock, clear its image, then for every
    // band raise the held peak in g_peakLevels to the band's level and draw column and peak mark.
    // Only values 0 .. 4095 of each block are read.
    void AnalyseFeed(const SpectrumFeed& feed);

    // Windows values 0 .. 4095 of a block (at least 4096 values) and transforms them into the long
    // (4096) and short (1024, last quarter of the block) coefficients; coefficients 0 and 1 of both
    // are set to 0.
    void TransformBlock(std::span<const std::int16_t> block);

    // Level 0 .. 80 of band 0 .. 79 from the current coefficients.
    int BandLevel(int band) const;

    // Timer tick: in Playing every held peak above 0 falls by 1, in Stopped all are set to 0, in
    // Paused and Importing (and any other value) nothing changes. Touches only g_peakLevels.
    static void DecayPeaks(int playerState);

    // Sets both images to colour 0 (the handler of UM_CLEAR_SPECTRUM redraws afterwards). The held
    // peaks stay; the next timer tick in Stopped clears them.
    void ClearSpectrum() { m_images.ClearAll(); }

    SpectrumImages& Images() { return m_images; }
    const SpectrumImages& Images() const { return m_images; }

    std::span<const std::int32_t, 33> LowBandEdges() const { return m_lowBandEdges; }
    std::span<const std::int32_t, 49> HighBandEdges() const { return m_highBandEdges; }
    std::span<const double, 2048> Window() const { return m_window; }
    // The current coefficients, writable so that levels can be checked on chosen values.
    std::span<double, kLongLength> LongData() { return m_longData; }
    std::span<double, kShortLength> ShortData() { return m_shortData; }
    std::span<const std::int32_t, kWorkEntries> LongWork() const { return m_longWork; }
    std::span<const std::int32_t, kWorkEntries> ShortWork() const { return m_shortWork; }

private:
    void AnalyseBlock(std::span<const std::int16_t> block, int image);

    std::array<std::int32_t, 33> m_lowBandEdges {}; // indexes into the 4096 coefficients
    std::array<std::int32_t, 49> m_highBandEdges {}; // indexes into the 1024 coefficients
    std::array<double, 2048> m_window {}; // rising first eighth of a sine period
    std::array<std::int32_t, kWorkEntries> m_longWork {};
    std::array<double, kLongLength * 5 / 4> m_longTable {};
    std::array<double, kLongLength> m_longData {};
    std::array<std::int32_t, kWorkEntries> m_shortWork {};
    std::array<double, kShortLength * 5 / 4> m_shortTable {};
    std::array<double, kShortLength> m_shortData {};
    SpectrumImages m_images;
};
