#pragma once

#include <cstdint>
#include <memory>

#include "platform/mmio/MmioFile.h"
#include "platform/waveout/WaveFormat.h"

// What CWaveFile found in one opened WAV file: where its samples are and in which format.
struct WaveData {
    std::unique_ptr<platform::MmioFile> file;
    platform::MMCKINFO riff {};
    platform::MMCKINFO data {};
    std::uint32_t dataStart = 0; // file offset of the first sample byte
    std::uint32_t dataLength = 0; // sample bytes that play: the data chunk, held to the file's end
    std::uint32_t bytesToEnd = 0; // bytes from dataStart to the end of the file
    platform::WAVEFORMATEX format {}; // cbSize 18
};
