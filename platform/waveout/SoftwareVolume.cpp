/*
 * Scales interleaved samples in place by a left and a right level. The format selects one scaling
 * function up front, which is then applied to each sample of each frame. Formats without a scaler,
 * or whose frame size cannot hold their channels, are left unchanged.
 */
#include "platform/waveout/SoftwareVolume.h"

#include <array>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint32_t kFullLevel = 0xFFFF;

// One sample scaled by level / 0xFFFF, for each sample encoding.
void ScaleU8(std::uint8_t* p, std::uint32_t level)
{
    // Silence is 128 here, so the distance from it is scaled: at level 32768, 228 becomes 178 and
    // 28 becomes 78.
    const int centred = static_cast<int>(*p) - 128;
    *p = static_cast<std::uint8_t>(128 + centred * static_cast<std::int64_t>(level) / kFullLevel);
}

template <typename T> void ScaleInt(std::uint8_t* p, std::uint32_t level)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    // The 64-bit product cannot overflow even for 32-bit samples, and the division truncates
    // towards zero: at level 32768, 1000 becomes 500 and -1000 becomes -500.
    v = static_cast<T>(static_cast<std::int64_t>(v) * level / kFullLevel);
    std::memcpy(p, &v, sizeof v);
}

void ScaleS24(std::uint8_t* p, std::uint32_t level)
{
    std::int32_t v = static_cast<std::int32_t>(p[0] | p[1] << 8 | static_cast<std::uint32_t>(p[2]) << 16);
    // Bit 23 is the sign: bytes 00 00 80 read as 8388608 and become -8388608 after the
    // subtraction.
    if (v & 0x800000)
        v -= 0x1000000;
    v = static_cast<std::int32_t>(static_cast<std::int64_t>(v) * level / kFullLevel);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
}

template <typename T> void ScaleReal(std::uint8_t* p, std::uint32_t level)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    v = static_cast<T>(v * (static_cast<double>(level) / kFullLevel));
    std::memcpy(p, &v, sizeof v);
}

using Scaler = void (*)(std::uint8_t*, std::uint32_t);

Scaler ScalerFor(const WAVEFORMATEX& format)
{
    if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT)
        return format.wBitsPerSample == 64 ? &ScaleReal<double>
            : format.wBitsPerSample == 32  ? &ScaleReal<float>
                                           : nullptr;
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return nullptr;
    switch (format.wBitsPerSample) {
    case 8:
        return &ScaleU8;
    case 16:
        return &ScaleInt<std::int16_t>;
    case 24:
        return &ScaleS24;
    case 32:
        return &ScaleInt<std::int32_t>;
    default:
        return nullptr;
    }
}

} // namespace

void ApplySoftwareVolume(std::span<std::uint8_t> frames, const WAVEFORMATEX& format, std::uint32_t volume)
{
    const std::array<std::uint32_t, 2> levels {volume & 0xFFFF, volume >> 16};
    // Mono ignores the right level, so a full left level is enough to skip the work.
    if (levels[0] == kFullLevel && (levels[1] == kFullLevel || format.nChannels == 1))
        return;
    const Scaler scale = ScalerFor(format);
    const std::size_t width = format.wBitsPerSample / 8;
    // Passing this check also means nBlockAlign is at least 1, so the division below cannot be by
    // zero.
    if (!scale || format.nChannels == 0 || format.nBlockAlign < width * format.nChannels)
        return;
    const std::size_t count = frames.size() / format.nBlockAlign;
    for (std::size_t f = 0; f < count; ++f) {
        std::uint8_t* frame = frames.data() + f * format.nBlockAlign;
        for (std::size_t c = 0; c < format.nChannels; ++c)
            scale(frame + c * width, levels[c % 2]);
    }
}

} // namespace platform
