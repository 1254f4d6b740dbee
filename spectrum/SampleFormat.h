#pragma once

#include <cstdint>

// How the samples of a returned buffer are laid out, as far as the display needs to know to read
// its channels: the wave format's tag (1 integer PCM, 3 IEEE float), channels, bits of a sample,
// bytes of a frame and frames per second. The defaults are CD audio.
struct SampleFormat {
    std::uint16_t tag = 1;
    std::uint16_t channels = 2;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t blockAlign = 4;
    std::uint32_t sampleRate = 44100;
};
