#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "spectrum/SampleFormat.h"

// The most recent heard frames of the two channels the displays show, as samples of full scale
// -1 .. 1, kept from one returned buffer to the next. Display 0 ("LEFT") shows the source's first
// channel, display 1 ("RIGHT") its second; a mono source feeds both from its only channel, and a
// source of more channels is read in the wave channel order (front left, front right, centre, ...),
// so the displays show its front left and front right.
//
// The ring is as long as the analysis of the current rate (FramesKept): at 44.1 and 48 kHz only
// its first eighth is ever written, so the pages of the rest are never touched.
//
// Owned by the frame; written and read on the GUI thread only, so it needs no lock. Nothing is
// allocated after construction (room for 512 KB: keep it on the heap).
class SpectrumFeed {
public:
    // Frames kept per channel at most: the longest analysis, that of a source of 352.8 kHz or more.
    static constexpr std::size_t kHistoryFrames = 32768;
    static constexpr std::size_t kMinFrames = 4096;
    static constexpr int kDisplayCount = 2;

    // The two pieces of the ring that hold the requested frames, oldest first.
    struct Stretch {
        std::span<const double> older;
        std::span<const double> newer;
    };

    // Silence at 44100 Hz.
    SpectrumFeed();

    // Frames kept per channel at a sample rate, which are the frames a display analyses: the power
    // of two nearest to 4096 * rate / 44100, at least kMinFrames and at most kHistoryFrames (4096 up
    // to 48 kHz, 8192 at 88.2 and 96 kHz, 16384 at 176.4 and 192 kHz, 32768 above).
    static std::size_t FramesKept(std::uint32_t sampleRate);

    // Appends the frames of a returned buffer (its last FramesKept(rate) if it holds more); a partial
    // frame at the end is ignored and nothing beyond buffer.size() is read. A buffer of another
    // sample rate than the frames kept starts the history afresh, with silence before it. A format
    // it cannot read (neither 8 to 32-bit integers nor 32 or 64-bit floats, or a frame too small for
    // its channels) shows as silence. An empty buffer leaves the history as it is.
    void CopyFrom(std::span<const std::byte> buffer, const SampleFormat& format = SampleFormat {});

    // Sets every kept frame to silence; the sample rate stays.
    void Clear();

    // The sample rate of the frames kept (44100 until a buffer says otherwise).
    std::uint32_t SampleRate() const { return m_rate; }

    // The most recent frames of a display's channel (at most FramesKept(SampleRate())), oldest first.
    Stretch Latest(int display, std::size_t frames) const;

private:
    // Written up to m_length before it is read; left unfilled beyond.
    std::array<std::array<double, kHistoryFrames>, kDisplayCount> m_history;
    std::size_t m_length = kMinFrames; // the ring's length at the current rate
    std::size_t m_next = 0; // ring position of the next frame written, the same for both displays
    std::uint32_t m_rate = 44100;
};
