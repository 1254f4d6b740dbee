#include "engine/FormatChunk.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Bytes of the extensible form: the record, valid bits, channel mask and the sub-format GUID.
constexpr std::size_t kExtensibleSize = 40;
constexpr std::uint16_t kExtensibleExtra = 22;
constexpr std::size_t kSubFormatOffset = 24;
// The GUID of a sub-format with a plain tag: the tag as its first two bytes, then these.
constexpr std::array<std::uint8_t, 14> kSubFormatTail {
    0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The plain tag an extensible chunk's sub-format names, or WAVE_FORMAT_EXTENSIBLE.
std::uint16_t SubFormatTag(std::span<const std::uint8_t> chunk)
{
    if (chunk.size() < kExtensibleSize || Le16(chunk.data() + 16) < kExtensibleExtra)
        return platform::WAVE_FORMAT_EXTENSIBLE;
    const std::uint8_t* guid = chunk.data() + kSubFormatOffset;
    if (!std::equal(kSubFormatTail.begin(), kSubFormatTail.end(), guid + 2))
        return platform::WAVE_FORMAT_EXTENSIBLE;
    const std::uint16_t tag = Le16(guid);
    if (tag != platform::WAVE_FORMAT_PCM && tag != platform::WAVE_FORMAT_IEEE_FLOAT)
        return platform::WAVE_FORMAT_EXTENSIBLE;
    return tag;
}

} // namespace

bool ReadFormatChunk(std::span<const std::uint8_t> chunk, platform::WAVEFORMATEX& record)
{
    if (chunk.size() < platform::kFormatRecordCoreSize)
        return false;
    std::array<std::uint8_t, sizeof(platform::WAVEFORMATEX)> bytes {};
    std::copy_n(chunk.begin(), platform::kFormatRecordCoreSize, bytes.begin());
    platform::WAVEFORMATEX format {};
    std::memcpy(&format, bytes.data(), bytes.size());
    format.cbSize = platform::kFormatRecordMark;
    if (format.nBlockAlign == 0 || format.nSamplesPerSec == 0)
        return false;
    if (format.wFormatTag == platform::WAVE_FORMAT_EXTENSIBLE)
        format.wFormatTag = SubFormatTag(chunk);
    const bool linear = format.wFormatTag == platform::WAVE_FORMAT_PCM
        || format.wFormatTag == platform::WAVE_FORMAT_IEEE_FLOAT;
    const std::uint64_t perSecond = std::uint64_t {format.nSamplesPerSec} * format.nBlockAlign;
    if (linear && perSecond <= UINT32_MAX)
        format.nAvgBytesPerSec = static_cast<std::uint32_t>(perSecond);
    record = format;
    return true;
}
