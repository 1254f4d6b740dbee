#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "spectrum/SineTransform.h"
#include "spectrum/SpectrumFeed.h"
#include "spectrum/SpectrumImages.h"

// The view's spectrum analysis: for each display the most recent heard frames of its channel are
// windowed, sine-transformed and reduced to 80 semitone bands, band i centred on 220 * 2^(i/12) Hz
// (band 12 is 440 Hz, band 48 3520 Hz) at every sample rate; the levels and held peaks are drawn
// into the two images. The view owns one and calls it on the GUI thread only; nothing here takes a
// lock.
//
// The transform length follows the feed's sample rate (SpectrumFeed::FramesKept): at least 4096 frames, at
// higher rates about as long in time as 4096 frames of 44.1 kHz (93 ms), so the coefficients lie about as
// close together in Hz at every rate. Its window, band edges and scale are made when the rate first
// differs from the last one analysed, in place.
//
// Use from the view:
//   window creation  construct it (about 890 KB: keep it on the heap, e.g. std::unique_ptr made in
//                    the window creation; both images black).
//   returned buffer  AnalyseFeed(frame's feed), then compose and show Images().
//   50 ms timer      DecayPeaks(player state); it repaints nothing.
//   UM_CLEAR_SPECTRUM ClearSpectrum(), then redraw.
// Nothing is allocated after construction.
class SpectrumAnalyser {
public:
    static constexpr int kBandCount = 80;
    static constexpr std::int32_t kMaxLength = static_cast<std::int32_t>(SpectrumFeed::kHistoryFrames);
    static constexpr std::size_t kWorkEntries = SineTransformWorkSize(kMaxLength);

    // Player state values as the shell's PlayerState numbers them; DecayPeaks takes the plain int.
    static constexpr int kStateStopped = 1;
    static constexpr int kStatePlaying = 2;
    static constexpr int kStatePaused = 3;
    static constexpr int kStateImporting = 4;

    // Sets up for 44100 Hz and makes the images.
    SpectrumAnalyser();

    // Analyses both displays: for each, TransformChannel, clear its image, then for every band raise
    // the held peak in g_peakLevels to the band's level and draw column and peak mark.
    void AnalyseFeed(const SpectrumFeed& feed);

    // Windows the most recent FramesKept(rate) frames of a display's channel and transforms them into the
    // coefficients; coefficients 0 and 1 are set to 0. Sets up for the feed's rate first if needed.
    void TransformChannel(const SpectrumFeed& feed, int display);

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

private:
    void SetUp(std::uint32_t sampleRate);
    void AnalyseDisplay(const SpectrumFeed& feed, int display);

    std::uint32_t m_rate = 0;
    std::int32_t m_length = 0;
    double m_levelScale = 0; // turns a coefficient's squared magnitude into v squared
    std::array<std::int32_t, kBandCount + 1> m_bandEdges {}; // band i: coefficients [edge i, edge i + 1)
    // Window, data and the transform's table are written up to the current length before they
    // are read, and left unfilled beyond it: below 88.2 kHz seven eighths of them are pages never
    // touched. The work area only needs its first entry cleared (SineTransform's contract).
    std::array<double, kMaxLength> m_window; // the current length's window
    std::array<std::int32_t, kWorkEntries> m_work;
    std::array<double, SineTransformTableSize(kMaxLength)> m_table;
    std::array<double, kMaxLength> m_data;
    SpectrumImages m_images;
};
