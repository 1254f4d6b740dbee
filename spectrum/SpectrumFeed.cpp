#include "spectrum/SpectrumFeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;

enum class Encoding { Unsigned8, Signed16, Signed24, Signed32, Float32, Float64, Unreadable };

Encoding EncodingOf(const SampleFormat& format)
{
    const std::size_t width = (format.bitsPerSample + 7u) / 8u;
    if (format.channels == 0 || width == 0 || format.blockAlign < width * format.channels)
        return Encoding::Unreadable;
    if (format.tag == kTagPcm) {
        // Fewer valid bits than the container holds sit at its top, so the container's width
        // alone gives the scale.
        switch (width) {
        case 1:
            return Encoding::Unsigned8;
        case 2:
            return Encoding::Signed16;
        case 3:
            return Encoding::Signed24;
        case 4:
            return Encoding::Signed32;
        default:
            return Encoding::Unreadable;
        }
    }
    if (format.tag == kTagFloat && format.bitsPerSample == 32)
        return Encoding::Float32;
    if (format.tag == kTagFloat && format.bitsPerSample == 64)
        return Encoding::Float64;
    return Encoding::Unreadable;
}

std::uint32_t Byte(const std::byte* p, int i)
{
    return std::to_integer<std::uint32_t>(p[i]);
}

// One little-endian sample scaled to full scale -1 .. 1 (floats as they stand, but never NaN or
// infinite, which would swamp every band).
template <Encoding E> double Read(const std::byte* p)
{
    if constexpr (E == Encoding::Unsigned8) {
        return (static_cast<int>(Byte(p, 0)) - 128) * (1.0 / 128);
    } else if constexpr (E == Encoding::Signed16) {
        return static_cast<std::int16_t>(Byte(p, 0) | Byte(p, 1) << 8) * (1.0 / 32768);
    } else if constexpr (E == Encoding::Signed24) {
        const auto top = static_cast<std::int32_t>(Byte(p, 0) << 8 | Byte(p, 1) << 16 | Byte(p, 2) << 24);
        return top * (1.0 / 2147483648.0);
    } else if constexpr (E == Encoding::Signed32) {
        const auto value
            = static_cast<std::int32_t>(Byte(p, 0) | Byte(p, 1) << 8 | Byte(p, 2) << 16 | Byte(p, 3) << 24);
        return value * (1.0 / 2147483648.0);
    } else {
        using Float = std::conditional_t<E == Encoding::Float32, float, double>;
        Float value = 0;
        std::memcpy(&value, p, sizeof value);
        return std::isfinite(value) ? static_cast<double>(value) : 0.0;
    }
}

// Where the frames of a buffer go: both channels' rings, written from position start on.
struct Target {
    double* left;
    double* right;
    std::size_t start;
    std::size_t length;
};

template <Encoding E>
void Deinterleave(const std::byte* frames, std::size_t count, std::size_t stride, std::size_t rightOffset,
    const Target& target)
{
    std::size_t at = target.start;
    for (std::size_t i = 0; i < count; ++i) {
        const std::byte* frame = frames + i * stride;
        target.left[at] = Read<E>(frame);
        target.right[at] = Read<E>(frame + rightOffset);
        if (++at == target.length)
            at = 0;
    }
}

using DeinterleaveFunction = void (*)(const std::byte*, std::size_t, std::size_t, std::size_t, const Target&);

DeinterleaveFunction DeinterleaveFor(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Unsigned8:
        return Deinterleave<Encoding::Unsigned8>;
    case Encoding::Signed16:
        return Deinterleave<Encoding::Signed16>;
    case Encoding::Signed24:
        return Deinterleave<Encoding::Signed24>;
    case Encoding::Signed32:
        return Deinterleave<Encoding::Signed32>;
    case Encoding::Float32:
        return Deinterleave<Encoding::Float32>;
    case Encoding::Float64:
        return Deinterleave<Encoding::Float64>;
    case Encoding::Unreadable:
        break;
    }
    return nullptr;
}

// The rate whose kMinFrames frames set the spacing of the coefficients at every rate.
constexpr std::uint32_t kReferenceRate = 44100;

} // namespace

SpectrumFeed::SpectrumFeed()
{
    Clear();
}

std::size_t SpectrumFeed::FramesKept(std::uint32_t sampleRate)
{
    // Doubled while that keeps the frames' duration at least 1/sqrt(2) of the reference's, so the
    // coefficients lie at most sqrt(2) times as far apart in Hz as at 44.1 kHz.
    std::size_t length = kMinFrames;
    while (length<kHistoryFrames&& static_cast<double>(sampleRate) * kMinFrames> std::numbers::sqrt2
        * kReferenceRate * length)
        length *= 2;
    return length;
}

void SpectrumFeed::CopyFrom(std::span<const std::byte> buffer, const SampleFormat& format)
{
    if (buffer.empty())
        return;
    if (format.sampleRate != m_rate) {
        m_rate = format.sampleRate;
        m_length = FramesKept(m_rate);
        Clear();
    }
    const DeinterleaveFunction deinterleave = DeinterleaveFor(EncodingOf(format));
    if (!deinterleave) {
        Clear();
        return;
    }
    const std::size_t total = buffer.size() / format.blockAlign;
    const std::size_t count = std::min(total, m_length);
    const std::byte* first = buffer.data() + (total - count) * format.blockAlign;
    // Display 1 reads the second channel, or the only one of a mono source.
    const std::size_t rightOffset = format.channels > 1 ? (format.bitsPerSample + 7u) / 8u : 0;
    deinterleave(first, count, format.blockAlign, rightOffset,
        Target {m_history[0].data(), m_history[1].data(), m_next, m_length});
    m_next = (m_next + count) % m_length;
}

void SpectrumFeed::Clear()
{
    for (auto& channel : m_history)
        std::fill_n(channel.begin(), m_length, 0.0);
    m_next = 0;
}

SpectrumFeed::Stretch SpectrumFeed::Latest(int display, std::size_t frames) const
{
    frames = std::min(frames, m_length);
    const std::span<const double> ring
        = std::span(m_history[static_cast<std::size_t>(display)]).first(m_length);
    if (frames <= m_next)
        return {ring.subspan(m_next - frames, frames), {}};
    const std::size_t wrapped = frames - m_next;
    return {ring.subspan(m_length - wrapped, wrapped), ring.first(m_next)};
}
