/*
 * Makes test signals as raw sample bytes and plays them into a SpectrumFeed. Play cuts the signal
 * into buffers, ToneBytes sums the tones of each channel frame by frame, and Put encodes each
 * value in the layout that Format describes. No state is kept between buffers: a sample depends
 * only on its frame number, so the signal runs on unbroken from one to the next.
 */
#include "tests/spectrum/ToneBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace spectrumtest {

SampleFormat Format(int bits, bool isFloat, int channels, std::uint32_t rate)
{
    // For 24-bit stereo this is 3 bytes a sample and 6 a frame. Tag 3 marks floats and 1 integers;
    // Put writes 4 bytes for a float, so floats need 32 bits.
    const auto width = static_cast<std::uint16_t>(bits / 8);
    return SampleFormat {static_cast<std::uint16_t>(isFloat ? 3 : 1), static_cast<std::uint16_t>(channels),
        static_cast<std::uint16_t>(bits), static_cast<std::uint16_t>(width * channels), rate};
}

namespace {

void Put(std::byte* p, double value, const SampleFormat& format)
{
    if (format.tag == 3) {
        const auto f = static_cast<float>(value);
        std::memcpy(p, &f, sizeof f);
        return;
    }
    const int width = format.bitsPerSample / 8;
    // The largest positive value, 32767 for 16 bits, so that 1.0 does not overflow. Integers are
    // clamped to full scale first; floats are not.
    const double top = std::ldexp(1.0, 8 * width - 1) - 1;
    const auto q = static_cast<std::int64_t>(std::lround(std::clamp(value, -1.0, 1.0) * top));
    // Lowest byte first: -1.0 in 16 bits is -32767, or 0x8001, written as 01 80.
    for (int b = 0; b < width; ++b)
        p[b] = static_cast<std::byte>((static_cast<std::uint64_t>(q) >> (8 * b)) & 0xFF);
}

} // namespace

std::vector<std::byte> ToneBytes(const SampleFormat& format, std::span<const std::vector<Tone>> tones,
    std::size_t first, std::size_t count)
{
    const std::size_t width = format.bitsPerSample / 8u;
    std::vector<std::byte> bytes(count * format.blockAlign);
    for (std::size_t i = 0; i < count; ++i) {
        // Time counts from frame 0 of the whole signal, not of this buffer, which keeps the phase
        // of a sine across buffers.
        const double t = static_cast<double>(first + i) / format.sampleRate;
        for (std::size_t c = 0; c < format.channels; ++c) {
            double value = 0;
            if (c < tones.size())
                for (const Tone& tone : tones[c])
                    value += tone.amplitude
                        * (tone.hz == 0 ? 1.0 : std::sin(2 * std::numbers::pi * tone.hz * t));
            Put(bytes.data() + i * format.blockAlign + c * width, value, format);
        }
    }
    return bytes;
}

void Play(SpectrumFeed& feed, const SampleFormat& format, std::span<const std::vector<Tone>> tones,
    std::size_t frames)
{
    // A tenth of a second: 10000 frames at 44100 go as 4410, 4410 and 1180. The rate must be at
    // least 10, or the loop would not advance.
    const std::size_t buffer = format.sampleRate / 10;
    for (std::size_t first = 0; first < frames; first += buffer)
        feed.CopyFrom(ToneBytes(format, tones, first, std::min(buffer, frames - first)), format);
}

} // namespace spectrumtest
