#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/WaveFile.h"
#include "tests/support/WavWriter.h"

namespace enginetest {

// 44.1 kHz 16-bit stereo: 17640 bytes per 100 ms buffer.
inline test::WavLayout CdLayout()
{
    return {};
}

inline test::WavLayout Layout(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    test::WavLayout layout;
    layout.channels = channels;
    layout.sampleRate = rate;
    layout.bitsPerSample = bits;
    return layout;
}

// A WAV file in `dir` whose samples are returned through `samples`.
inline std::string MakeWav(const test::TempDir& dir, const std::string& name, const test::WavLayout& layout,
    std::uint32_t frames, std::vector<std::uint8_t>* samples = nullptr)
{
    std::vector<std::uint8_t> data = test::PatternSamples(layout, frames);
    const std::string path = dir.File(name);
    test::WriteWavFile(path, layout, data);
    if (samples)
        *samples = std::move(data);
    return path;
}

// Bytes of `data` from `offset`, `length` long, with `fill` where `data` has ended.
inline std::vector<std::uint8_t> Slice(
    const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length, std::uint8_t fill = 0)
{
    std::vector<std::uint8_t> out(length, fill);
    for (std::size_t i = 0; i < length && offset + i < data.size(); ++i)
        out[i] = data[offset + i];
    return out;
}

} // namespace enginetest
