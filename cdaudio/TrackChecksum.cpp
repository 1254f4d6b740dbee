/*
 * Sums two position-weighted 32-bit checksums while a track's bytes stream in, and keeps a window
 * of samples around one sector so that its sum can be taken later at shifted positions. Blocks may
 * have any size but must come in order without gaps, since each sample's weight is its running
 * position. The shift search works on the window alone and so follows the last block.
 */
#include "cdaudio/TrackChecksum.h"

#include <algorithm>
#include <cstdlib>

namespace cdaudio {
namespace {

constexpr std::uint64_t kWindowStart = TrackChecksum::kFrame450Start - TrackChecksum::kSearchRange;
constexpr std::size_t kWindowSamples = 2 * TrackChecksum::kSearchRange + TrackChecksum::kSamplesPerSector;

// Little-endian on any machine: bytes 01 02 03 04 give 0x04030201.
std::uint32_t Word(const std::uint8_t* b)
{
    return std::uint32_t {b[0]} | std::uint32_t {b[1]} << 8 | std::uint32_t {b[2]} << 16
        | std::uint32_t {b[3]} << 24;
}

} // namespace

// Positions count from 1 and both bounds are inclusive. A last track no longer than kSkippedAtEnd
// gets the bound 0, so nothing is counted, where the subtraction would wrap.
TrackChecksum::TrackChecksum(std::uint64_t samples, bool first, bool last)
    : m_samples(samples)
    , m_firstCounted(first ? kFirstCountedSample : 1)
    , m_lastCounted(last ? (samples > kSkippedAtEnd ? samples - kSkippedAtEnd : 0) : samples)
{
    m_window.reserve(kWindowSamples);
}

void TrackChecksum::AddSample(std::uint32_t word)
{
    const std::uint64_t p = ++m_position;
    if (p >= m_firstCounted && p <= m_lastCounted) {
        // Word 0x80000000 at position 3 gives 0x180000000: m_v1 gains the low half, 0x80000000,
        // and m_v2 both halves, 0x80000001.
        const std::uint64_t product = std::uint64_t {word} * (p & 0xFFFFFFFFu);
        m_v1 += static_cast<std::uint32_t>(product);
        m_v2 += static_cast<std::uint32_t>(product) + static_cast<std::uint32_t>(product >> 32);
    }
    // p counts from 1, so m_window[0] is the sample at zero-based index kWindowStart.
    if (p > kWindowStart && m_window.size() < kWindowSamples) {
        m_window.push_back(word);
    }
}

void TrackChecksum::Add(std::span<const std::uint8_t> bytes)
{
    // Completes a sample split between blocks: after 6 bytes, 2 wait here for the next block's
    // first 2.
    while (m_partialBytes > 0 && !bytes.empty()) {
        m_partial[m_partialBytes++] = bytes.front();
        bytes = bytes.subspan(1);
        if (m_partialBytes == m_partial.size()) {
            AddSample(Word(m_partial.data()));
            m_partialBytes = 0;
        }
    }
    const std::size_t whole = bytes.size() / 4 * 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        AddSample(Word(bytes.data() + i));
    }
    for (std::size_t i = whole; i < bytes.size(); ++i) {
        m_partial[m_partialBytes++] = bytes[i];
    }
}

std::optional<std::uint32_t> TrackChecksum::Frame450At(int shift) const
{
    if (std::abs(shift) > kSearchRange) {
        return std::nullopt;
    }
    // Shift 0 starts at kFrame450Start, and -kSearchRange at the window's first sample.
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
    // Tries 0, -1, 1, -2, 2 and so on: the smallest shift wins, and the negative one at equal
    // distance.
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

} // namespace cdaudio
