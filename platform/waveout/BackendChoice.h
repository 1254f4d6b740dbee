#pragma once

#include <memory>
#include <string>

#include "platform/waveout/WaveOutBackend.h"

// The layer's own view of the process-wide backend choice, and the factories of the backends.
namespace platform {

// The backend in force: installed by a test, else chosen by SelectWaveOutput, else ALSA's default.
std::shared_ptr<WaveOutBackend> CurrentWaveOutBackend();

std::shared_ptr<WaveOutBackend> MakeAlsaWaveOut(const std::string& pcmName);
std::shared_ptr<WaveOutBackend> MakeNullWaveOut();
std::shared_ptr<WaveOutBackend> MakeWavFileWaveOut(const std::string& path);

} // namespace platform
