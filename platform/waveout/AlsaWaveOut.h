#pragma once

#include <memory>
#include <string>

#include "platform/waveout/AlsaLibrary.h"
#include "platform/waveout/WaveOutBackend.h"

namespace platform {

// The ALSA output on `pcmName`, which takes its libasound from `load` at each open: an open without
// a library fails as a PCM that cannot be opened does, with the loader's reason. MakeAlsaWaveOut
// with the name alone (BackendChoice.h) uses AlsaLibrary::Shared.
std::shared_ptr<WaveOutBackend> MakeAlsaWaveOut(const std::string& pcmName, AlsaLibrary::Loader load);

} // namespace platform
