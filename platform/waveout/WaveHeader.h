#pragma once

#include <cstdint>

namespace platform {

// One buffer handed to a wave output device. The caller owns the header and its data; between
// waveOutWrite and the WOM_DONE callback that returns it, the device owns both and the caller must
// not touch them.
struct WAVEHDR {
    std::uint8_t* lpData = nullptr;
    std::uint32_t dwBufferLength = 0; // bytes of lpData to play
    std::uint32_t dwBytesRecorded = 0; // unused for output
    std::uintptr_t dwUser = 0; // free for the caller
    std::uint32_t dwFlags = 0; // WHDR_* below
    std::uint32_t dwLoops = 0; // kept for the caller; output plays each buffer once
};

inline constexpr std::uint32_t WHDR_DONE = 0x01; // set when the device hands the buffer back
inline constexpr std::uint32_t WHDR_PREPARED = 0x02; // set by waveOutPrepareHeader
inline constexpr std::uint32_t WHDR_BEGINLOOP = 0x04;
inline constexpr std::uint32_t WHDR_ENDLOOP = 0x08;
inline constexpr std::uint32_t WHDR_INQUEUE = 0x10; // between waveOutWrite and its WOM_DONE

// The size argument of the header operations (the record size of the original interface); any
// value is accepted, it is kept so that calls read the same.
inline constexpr std::uint32_t kWaveHeaderSize = 32;

} // namespace platform
