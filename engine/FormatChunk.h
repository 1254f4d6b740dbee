#pragma once

#include <cstdint>
#include <span>

#include "platform/waveout/WaveFormat.h"

// The content of a WAV file's fmt chunk as the engine's 18-byte record. The extensible form is
// reduced to the plain tag of its sub-format (PCM or IEEE float) so that the output, which knows
// only plain tags, plays it; any other sub-format keeps WAVE_FORMAT_EXTENSIBLE and is refused
// there. For PCM and float a wrong nAvgBytesPerSec is replaced by the one rate and frame size
// give: writers often get it wrong, and the buffer length is counted from it. False for a chunk
// shorter than the 16 bytes every format carries, or a record with nBlockAlign or nSamplesPerSec
// 0 (every position and time divides by them).
bool ReadFormatChunk(std::span<const std::uint8_t> chunk, platform::WAVEFORMATEX& record);
