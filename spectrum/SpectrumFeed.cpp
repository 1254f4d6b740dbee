/*
 * Turns the bytes of a sound buffer into the two 16-bit blocks the analysis reads. Buffers in
 * other formats are first rebuilt as temporary 16-bit stereo; either way the byte-wise CopyFrom
 * then splits the data after 8192 bytes. Zero padding happens only in that last step, so short
 * input needs no earlier special case.
 */
#include "spectrum/SpectrumFeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Fills values 0 .. 4095 of one block from up to kBlockBytes bytes, zeros after the end.
void FillBlock(std::array<std::int16_t, SpectrumFeed::kBlockValues>& block, std::span<const std::byte> bytes)
{
    const std::size_t count = std::min(bytes.size(), SpectrumFeed::kBlockBytes);
    auto* target = reinterpret_cast<std::byte*>(block.data());
    // An empty span may hold a null pointer, which memcpy does not accept even for zero bytes.
    if (count > 0)
        std::memcpy(target, bytes.data(), count);
    std::memset(target + count, 0, SpectrumFeed::kBlockBytes - count);
}

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;

// One sample as a 16-bit value: integers keep their top 16 bits, floats are scaled and clipped.
std::int16_t ToInt16(const std::byte* p, const SampleFormat& format)
{
    std::uint8_t b[8] {};
    std::memcpy(b, p, std::min<std::size_t>(format.bitsPerSample / 8u, sizeof b));
    const auto top = [&](std::size_t bytes) {
        // Samples are little-endian, so the last two bytes are the most significant: 24-bit 56 34
        // 12 (hex) gives 0x1234.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[bytes - 2] | b[bytes - 1] << 8));
    };
    if (format.tag == kTagPcm) {
        switch (format.bitsPerSample) {
        case 8:
            // 8-bit PCM is unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
            return static_cast<std::int16_t>((b[0] - 128) * 256);
        case 16:
        case 24:
        case 32:
            return top(format.bitsPerSample / 8u);
        default:
            return 0;
        }
    }
    if (format.tag == kTagFloat && (format.bitsPerSample == 32 || format.bitsPerSample == 64)) {
        double value = 0;
        if (format.bitsPerSample == 32) {
            float f = 0;
            std::memcpy(&f, b, sizeof f);
            value = f;
        } else {
            std::memcpy(&value, b, sizeof value);
        }
        // NaN would pass through clamp and has no integer value for lround; infinities also become
        // 0 instead of being clipped.
        if (!std::isfinite(value))
            return 0;
        return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
    }
    return 0;
}

} // namespace

void SpectrumFeed::CopyFrom(std::span<const std::byte> buffer)
{
    const std::size_t firstSize = std::min(buffer.size(), kBlockBytes);
    FillBlock(firstBlock, buffer.first(firstSize));
    FillBlock(secondBlock, buffer.subspan(firstSize));
}

void SpectrumFeed::CopyFrom(std::span<const std::byte> buffer, const SampleFormat& format)
{
    if (format.IsStereo16()) {
        CopyFrom(buffer);
        return;
    }
    std::array<std::int16_t, 2 * kAnalysedValues> stereo {};
    const std::size_t width = format.bitsPerSample / 8u;
    // The tests rule out dividing by a zero blockAlign and keep sample reads inside their frame;
    // failing one gives 0 frames, hence silence.
    const std::size_t frames
        = format.channels == 0 || width == 0 || format.blockAlign < width * format.channels
        ? 0
        : std::min(buffer.size() / format.blockAlign, stereo.size() / 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::byte* frame = buffer.data() + i * format.blockAlign;
        stereo[2 * i] = ToInt16(frame, format);
        stereo[2 * i + 1] = ToInt16(frame + (format.channels > 1 ? width : 0), format);
    }
    // For 3000 frames, 6000 values go on: 4096 fill the first block, 1904 start the second and
    // zeros follow.
    CopyFrom(std::as_bytes(std::span(stereo).first(2 * frames)));
}
