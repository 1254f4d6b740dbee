#pragma once

#include <cstdint>

// How the samples of a returned buffer are laid out, as far as the display needs to know to turn
// them into 16-bit stereo: the wave format's tag (1 integer PCM, 3 IEEE float), channels, bits of
// a sample and bytes of a frame.
struct SampleFormat {
    std::uint16_t tag = 1;
    std::uint16_t channels = 2;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t blockAlign = 4;

    bool IsStereo16() const { return tag == 1 && channels == 2 && bitsPerSample == 16 && blockAlign == 4; }
};
