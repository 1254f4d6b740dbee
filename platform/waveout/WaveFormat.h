#pragma once

#include <cstdint>

namespace platform {

// The 18-byte wave format record as stored in a WAV file's fmt chunk (little-endian fields, no
// padding). cbSize doubles as the engine's validity mark: a record whose cbSize is kFormatRecordMark
// has been read completely from a file or a disc.
#pragma pack(push, 2)
struct WAVEFORMATEX {
    std::uint16_t wFormatTag = 0;
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;
    std::uint16_t nBlockAlign = 0;
    std::uint16_t wBitsPerSample = 0;
    std::uint16_t cbSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "the record is the fmt chunk's 18 bytes");

// The size of the record, which is also the mark of a valid one in cbSize.
inline constexpr std::uint16_t kFormatRecordMark = 18;
// The part of the record a WAV file's fmt chunk carries at least (everything before cbSize).
inline constexpr std::uint32_t kFormatRecordCoreSize = 16;

// Format tags of the fmt chunk.
inline constexpr std::uint16_t WAVE_FORMAT_PCM = 0x0001;
inline constexpr std::uint16_t WAVE_FORMAT_IEEE_FLOAT = 0x0003;
// Its sub-format lives beyond the 18-byte record, so such a record alone names no playable format.
inline constexpr std::uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The byte value of silence in the given format: 8-bit PCM is unsigned (0x80 is the mid level),
// every other format is signed or floating point (0 is silence).
inline std::uint8_t SilenceByte(const WAVEFORMATEX& format)
{
    return format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 8 ? 0x80 : 0x00;
}

} // namespace platform
