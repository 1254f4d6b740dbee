#pragma once

#include <array>
#include <cstdint>
#include <span>

// Undoes the pre-emphasis a disc may be mastered with (the 50 µs / 15 µs curve that the track's
// control flag announces): a first-order shelving filter whose response follows the analogue
// (1 + jωτ2) / (1 + jωτ1) within 0.1 dB across the audio band at 44.1 kHz. State is kept per
// channel between calls, so that a stream filtered in blocks sounds as one.
//
// Threads: one thread at a time.
class DeEmphasis {
public:
    static constexpr double kTimeConstant1 = 50e-6; // seconds: the curve's pole
    static constexpr double kTimeConstant2 = 15e-6; // seconds: its zero

    explicit DeEmphasis(std::uint32_t sampleRate = 44100);

    // Filters interleaved 16-bit little-endian stereo in place (a trailing partial frame stays).
    void ProcessStereo16(std::span<std::uint8_t> bytes);
    // Forgets the past samples: the next block starts a new stream (a seek, another track).
    void Reset();

    // The analogue curve's gain at `hz`, for comparisons.
    static double AnalogueGain(double hz);

private:
    double m_b0 = 1;
    double m_b1 = 0;
    double m_a1 = 0;
    std::array<double, 2> m_lastIn {};
    std::array<double, 2> m_lastOut {};
};
