#pragma once

#include <array>
#include <cstdint>

struct SpectrumColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

namespace spectrum_detail {
constexpr std::array<SpectrumColour, 64> MakeSpectrumColours()
{
    std::array<SpectrumColour, 64> c {};
    // The 16 basic colours of an indexed display.
    const std::array<SpectrumColour, 16> basic {{{0, 0, 0}, {0, 0, 255}, {255, 0, 0}, {255, 0, 255},
        {0, 255, 0}, {0, 255, 255}, {255, 255, 0}, {255, 255, 255}, {64, 64, 64}, {0, 0, 128}, {128, 0, 0},
        {128, 0, 128}, {0, 128, 0}, {0, 128, 128}, {128, 128, 0}, {192, 192, 192}}};
    for (int k = 0; k < 16; ++k)
        c[k] = basic[k];
    for (int k = 0; k < 16; ++k) {
        const auto ramp = static_cast<std::uint8_t>(16 * k + 15);
        c[16 + k] = {0, ramp, 0}; // dark to bright green
        c[32 + k] = {ramp, 255, 0}; // green to yellow
    }
    for (int k = 0; k < 15; ++k)
        c[48 + k] = {255, static_cast<std::uint8_t>(239 - 16 * k), 0}; // yellow to orange-red
    c[63] = {255, 0, 0};
    return c;
}
} // namespace spectrum_detail

// The 64 colours of the spectrum images and of the display's palette, in index order. The bars use
// 32 .. 63, the peak marks 51, the background and the gaps between columns 0.
inline constexpr std::array<SpectrumColour, 64> SpectrumColours = spectrum_detail::MakeSpectrumColours();
