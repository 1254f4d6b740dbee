#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The checksums written out plainly, loop by loop over a whole track held in memory, to hold the
// streaming sums against. Also the synthetic samples the tests sum.
namespace artest {

inline std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t sample)
{
    const std::size_t i = sample * 4;
    return bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | static_cast<std::uint32_t>(bytes[i + 3]) << 24;
}

struct Sums {
    std::uint32_t v1 = 0;
    std::uint32_t v2 = 0;
};

inline Sums ReferenceSums(const std::vector<std::uint8_t>& track, bool first, bool last)
{
    const std::size_t n = track.size() / 4;
    Sums sums;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t p = i + 1;
        if ((first && p < 2940) || (last && p + 2940 > n)) {
            continue;
        }
        const std::uint64_t product = Word(track, i) * p;
        sums.v1 = static_cast<std::uint32_t>(sums.v1 + product);
        sums.v2 = static_cast<std::uint32_t>(sums.v2 + (product & 0xFFFFFFFF) + (product >> 32));
    }
    return sums;
}

inline std::optional<std::uint32_t> ReferenceFrame450(const std::vector<std::uint8_t>& track, long shift)
{
    const long start = 450 * 588 + shift;
    if (start < 0 || static_cast<std::size_t>(start + 588) > track.size() / 4) {
        return std::nullopt;
    }
    std::uint32_t sum = 0;
    for (long j = 0; j < 588; ++j) {
        sum += Word(track, static_cast<std::size_t>(start + j)) * static_cast<std::uint32_t>(j + 1);
    }
    return sum;
}

// Samples that use all 32 bits, so that the high halves of the products matter.
inline std::vector<std::uint8_t> NoiseBytes(std::size_t samples, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(samples * 4);
    for (auto& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

} // namespace artest
