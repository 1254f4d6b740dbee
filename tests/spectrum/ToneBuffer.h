#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "spectrum/SampleFormat.h"
#include "spectrum/SpectrumFeed.h"

namespace spectrumtest {

// A sine of a frequency (0 for a constant) and an amplitude in full scale.
struct Tone {
    double hz;
    double amplitude;
};

// The layout of a source: 16, 24 or 32-bit integers or 32-bit floats, channels and rate.
SampleFormat Format(int bits, bool isFloat, int channels, std::uint32_t rate);

// Frames first .. first + count - 1 of a source whose channel c plays the sum of tones[c] (a channel
// without tones is silent), as interleaved little-endian bytes of the format.
std::vector<std::byte> ToneBytes(const SampleFormat& format, std::span<const std::vector<Tone>> tones,
    std::size_t first, std::size_t count);

// Plays frames 0 .. frames - 1 of that source into a feed in buffers of 100 ms, as the frame does.
void Play(SpectrumFeed& feed, const SampleFormat& format, std::span<const std::vector<Tone>> tones,
    std::size_t frames);

} // namespace spectrumtest
