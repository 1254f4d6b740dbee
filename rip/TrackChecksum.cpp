#include "rip/TrackChecksum.h"

#include <algorithm>
#include <cstdlib>

namespace rip {
namespace {

constexpr std::uint64_t kWindowStart = TrackChecksum::kFrame450Start - TrackChecksum::kSearchRange;
constexpr std::size_t kWindowSamples = 2 * TrackChecksum::kSearchRange + TrackChecksum::kSamplesPerSector;

std::uint32_t Word(const std::uint8_t* b)
{
    return std::uint32_t {b[0]} | std::uint32_t {b[1]} << 8 | std::uint32_t {b[2]} << 16
        | std::uint32_t {b[3]} << 24;
}

// The sums of `count` words whose first has position `first`; positions wrap at 2^32 as the
// database's do. One pass without branches, so that the compiler can vectorise it.
struct Sums {
    std::uint32_t low = 0; // of the products' low halves: v1
    std::uint32_t high = 0; // of their high halves: v2 - v1
};

[[gnu::always_inline]] inline Sums SumWordsLoop(
    const std::uint8_t* bytes, std::uint64_t count, std::uint32_t first)
{
    Sums sums;
    std::uint32_t p = first;
    for (std::uint64_t i = 0; i < count; ++i, ++p) {
        const std::uint64_t product = std::uint64_t {Word(bytes + 4 * i)} * p;
        sums.low += static_cast<std::uint32_t>(product);
        sums.high += static_cast<std::uint32_t>(product >> 32);
    }
    return sums;
}

// The same loop for the vector units a CPU may have: the sums run over every byte an import
// copies. Chosen at the first call rather than by the loader, which runs before a sanitizer's
// runtime is set up.
[[gnu::target("avx512f")]] Sums SumWordsAvx512(
    const std::uint8_t* bytes, std::uint64_t count, std::uint32_t first)
{
    return SumWordsLoop(bytes, count, first);
}

[[gnu::target("avx2")]] Sums SumWordsAvx2(const std::uint8_t* bytes, std::uint64_t count, std::uint32_t first)
{
    return SumWordsLoop(bytes, count, first);
}

Sums SumWordsPlain(const std::uint8_t* bytes, std::uint64_t count, std::uint32_t first)
{
    return SumWordsLoop(bytes, count, first);
}

Sums SumWords(const std::uint8_t* bytes, std::uint64_t count, std::uint32_t first)
{
    using Loop = Sums (*)(const std::uint8_t*, std::uint64_t, std::uint32_t);
    static const Loop loop = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") ? SumWordsAvx512
            : __builtin_cpu_supports("avx2")     ? SumWordsAvx2
                                                 : SumWordsPlain;
    }();
    return loop(bytes, count, first);
}

} // namespace

TrackChecksum::TrackChecksum(std::uint64_t samples, bool first, bool last)
    : m_samples(samples)
    , m_firstCounted(first ? kFirstCountedSample : 1)
    , m_lastCounted(last ? (samples > kSkippedAtEnd ? samples - kSkippedAtEnd : 0) : samples)
{
    m_window.reserve(kWindowSamples);
}

// The words at positions m_position + 1 on: the part of them in the counted range is summed in one
// pass, the part in the frame-450 window is kept.
void TrackChecksum::AddWords(const std::uint8_t* bytes, std::uint64_t count)
{
    const std::uint64_t from = m_position + 1;
    const std::uint64_t to = m_position + count; // the last one's position
    const std::uint64_t sumFrom = std::max(from, m_firstCounted);
    const std::uint64_t sumTo = std::min(to, m_lastCounted);
    if (sumFrom <= sumTo) {
        const Sums sums = SumWords(
            bytes + 4 * (sumFrom - from), sumTo - sumFrom + 1, static_cast<std::uint32_t>(sumFrom));
        m_v1 += sums.low;
        m_v2 += sums.low + sums.high;
    }
    const std::uint64_t keepFrom = std::max(from, kWindowStart + 1 + m_window.size());
    const std::uint64_t keepTo = std::min(to, kWindowStart + kWindowSamples);
    for (std::uint64_t p = keepFrom; p <= keepTo; ++p) {
        m_window.push_back(Word(bytes + 4 * (p - from)));
    }
    m_position = to;
}

void TrackChecksum::Add(std::span<const std::uint8_t> bytes)
{
    while (m_partialBytes > 0 && !bytes.empty()) {
        m_partial[m_partialBytes++] = bytes.front();
        bytes = bytes.subspan(1);
        if (m_partialBytes == m_partial.size()) {
            AddWords(m_partial.data(), 1);
            m_partialBytes = 0;
        }
    }
    const std::size_t whole = bytes.size() / 4;
    if (whole > 0) {
        AddWords(bytes.data(), whole);
    }
    for (std::size_t i = whole * 4; i < bytes.size(); ++i) {
        m_partial[m_partialBytes++] = bytes[i];
    }
}

std::optional<std::uint32_t> TrackChecksum::Frame450At(int shift) const
{
    if (std::abs(shift) > kSearchRange) {
        return std::nullopt;
    }
    const std::size_t from = static_cast<std::size_t>(kSearchRange + shift);
    // Only samples of the track that was added count; a short track has no frame 450.
    const std::uint64_t trackSamples = std::min<std::uint64_t>(m_samples, m_position);
    if (from + kSamplesPerSector > m_window.size()
        || kWindowStart + from + kSamplesPerSector > trackSamples) {
        return std::nullopt;
    }
    std::uint32_t sum = 0;
    for (std::size_t j = 0; j < kSamplesPerSector; ++j) {
        sum += m_window[from + j] * static_cast<std::uint32_t>(j + 1);
    }
    return sum;
}

std::optional<int> FindFrame450Shift(const TrackChecksum& track, std::span<const std::uint32_t> wanted)
{
    const auto matches = [&](int shift) {
        const auto sum = track.Frame450At(shift);
        return sum && std::find(wanted.begin(), wanted.end(), *sum) != wanted.end();
    };
    for (int distance = 0; distance <= TrackChecksum::kSearchRange; ++distance) {
        if (matches(-distance)) {
            return -distance;
        }
        if (distance > 0 && matches(distance)) {
            return distance;
        }
    }
    return std::nullopt;
}

} // namespace rip
